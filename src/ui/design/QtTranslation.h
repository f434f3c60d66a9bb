#pragma once
// Qt's own texts (the open panels' labels and buttons, standard button texts, edit menus) in
// Vietnamese. Qt's translations are loaded from the distribution when it has Vietnamese ones;
// the texts the app's panels show are also kept here, since Debian's Qt translations have no
// Vietnamese file. Call once the QApplication exists; safe to call again.

namespace kelvra {

void installQtTranslations();

} // namespace kelvra
