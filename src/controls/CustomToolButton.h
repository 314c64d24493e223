#pragma once

#include <QToolButton>

class QAction;

// A group button whose context menu offers delete, load and save for its group.
class CustomToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CustomToolButton(QWidget* parent = nullptr);

    QAction* m_deleteAction = nullptr;
    QAction* m_readAction = nullptr;
    QAction* m_writeAction = nullptr;

signals:
    void sig_deleteClicked();
    void sig_readClicked();
    void sig_writeClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void deleteClicked();
    void readClicked();
    void writeClicked();
};
