#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class encryption_dialog;
}

// The six-digit entry form shared by the lock number entry and the amplifier code entry:
// a password line edit that takes at most six digits, "取消" and "确认".
class CodeEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CodeEntryDialog(QWidget* parent = nullptr);
    ~CodeEntryDialog() override;

    Ui::encryption_dialog* ui = nullptr;

signals:
    void sig_ClickOk(QString str);

public slots:
    void onCancelPressed();

protected:
    void showEvent(QShowEvent* event) override;
    // However the entry ends (Escape, the close button, "取消", a check), no digit stays.
    void hideEvent(QHideEvent* event) override;

    // The entered text; the line edit is empty again.
    QString takeEntry();
    // Disables "确认", hands the text on and hides, which ends a modal run.
    void acceptEntry(const QString& text);
    // An information box without parent and with one OK button.
    static void showHint(const QString& title, const QString& text);
};
