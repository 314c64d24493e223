#pragma once

class QWidget;

// The style sheet caches how it draws the parts of a spin box or a combo box (the editor
// inside, the popup's frame) and, for such parts, keeps the entries after the part is
// deleted: every closed dialog would leave its entries behind.
namespace StyleSheetCache {

// Drops the entries of the parts of every spin box and combo box inside window. For a window
// being deleted: the parts may look different afterwards.
void forgetParts(QWidget* window);

} // namespace StyleSheetCache
