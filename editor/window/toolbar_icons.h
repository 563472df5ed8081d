// The pictures of the Editor's toolbar buttons, drawn here (no image files): one per button key.
#pragma once

#include <QIcon>
#include <QString>

namespace vexm::editorwin {

// An icon for "novo", "abrir", "salvar", "imprimir", "procurar", "subst", "recortar", "copiar", "colar",
// "montar", "rodar" or "download"; an empty icon for any other key.
QIcon toolbar_icon(const QString& key);

}  // namespace vexm::editorwin
