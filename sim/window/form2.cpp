/*
 * Builds the help window as a separate top-level window: a two-column grid of bold headings and
 * word-wrapped explanations, filled from two static tables, with a warning and a "Teclas" title
 * spanning both columns between them, and an OK button last. Every label's object name is the
 * heading of its entry, so a text can be found by its heading. The window deletes itself when
 * closed, so each showing needs a new Form2. OK closes it and, when the pointer given to the
 * constructor is not null, shows, raises and activates that window.
 */
#include "sim/window/form2.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace vexm::simwin {

// Qt::Window makes this a window of its own while simulator_window stays its Qt parent, so Qt
// deletes it with that window if it is still open.
Form2::Form2(QWidget* simulator_window) : QWidget(simulator_window, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setAttribute(Qt::WA_DeleteOnClose);

    struct Entry {
        const char* heading;
        const char* text;
    };
    // The strings are UTF-8 and are read with fromUtf8, because several carry accented letters.
    static constexpr Entry kEntries[] = {
        {"STEP", "STEP- Roda o programa passo a passo."},
        {"RUN", "RUN- Roda o programa até encontrar um HLT."},
        {"STOP", "STOP- Pára a execução do programa."},
        {"RESETA", "RESETA- Recarrega o programa, limpa os flags e os registradores."},
        {"RUN MAX",
         "RUN MAX- Roda o programa na velocidade máxima (bom para programas de multiplicação p/ exemplo)."},
        {"STA- Atualiza tudo",
         "STA Atualiza tudo - Quando um STA é executado, todo o código é revisto, e se for necessário "
         "altera-se instruções"},
        {"STA- Atualiza só o endereço",
         "STA Atualiza só o endereco - Quando um STA é executado, só atualiza a posição de memória que foi "
         "alterada, sem rever o código."},
        {"Double Click em cima da memória:", "Modifica o valor de certa posição da memória"},
    };

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const Entry& e : kEntries) {
        auto* heading = new QLabel(QString::fromUtf8(e.heading), this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A Maximum horizontal policy keeps the heading column as narrow as its widest heading;
        // the stretch set on column 1 below gives the rest of the width to the texts.
        heading->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* text = new QLabel(QString::fromUtf8(e.text), this);
        text->setObjectName(QString::fromUtf8(e.heading));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Both at the top of their row, so that an explanation starts on its heading's line.
        grid->addWidget(heading, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }
    // The warning takes both columns of its row, so its wrapped text uses the whole width.
    auto* warning =
        new QLabel(QString::fromUtf8(
                       "Atenção! Se a tela do editor nao estiver seguindo a execução do programa, é sinal de "
                       "que é necessário clicar novamente no botão rodar para atualizar o simulador."),
                   this);
    warning->setObjectName(QStringLiteral("warning"));
    warning->setWordWrap(true);
    // Room left over goes below the entries, not between them.
    grid->setRowStretch(row, 1);
    // The stretch row holds no widget and is at least 6 pixels high, which leaves a gap above the
    // warning.
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(warning, row++, 0, 1, 2);

    // After the designed texts: the keys. Headings no wider than the designed ones, so the columns above
    // keep their places.
    auto* keys = new QLabel(QStringLiteral("Teclas"), this);
    keys->setObjectName(QStringLiteral("teclas"));
    // This bold font is also given to every key heading in the loop below, so they match "Teclas".
    QFont bold = keys->font();
    bold.setBold(true);
    keys->setFont(bold);
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(keys, row++, 0, 1, 2);
    static constexpr Entry kKeys[] = {
        {"Botões", "F10 Step, F11 Run, Ctrl+F11 Run MAX, Esc Stop, Ctrl+R Reseta."},
        {"Depurar",
         "F7 Volta um passo, Shift+F7 Volta até o ponto de parada, F9 Ponto de parada (na linha selecionada "
         "da memória), Shift+F9 Remove todos os pontos de parada, F8 Última escrita (do endereço da linha "
         "selecionada)."},
        {"Memória", "Shift+F10 ou a tecla Menu abrem os comandos de Depurar na linha selecionada."},
        {"Exibir",
         "Ctrl++ aumenta, Ctrl+- diminui, Ctrl+0 volta ao tamanho normal (ou Ctrl e a roda do mouse)."},
        {"Tab", "Passa pela memória, registradores, flags, botões, velocidade e variáveis."},
    };
    // Same layout as the entries above, without the explicit alignment on the labels themselves.
    for (const Entry& e : kKeys) {
        auto* heading = new QLabel(QString::fromUtf8(e.heading), this);
        heading->setFont(bold);
        heading->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* text = new QLabel(QString::fromUtf8(e.text), this);
        text->setObjectName(QString::fromUtf8(e.heading));
        text->setWordWrap(true);
        grid->addWidget(heading, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // As the default button, OK is pressed by Enter while the window has the focus.
    ok->setDefault(true);
    grid->addWidget(ok, row, 0, 1, 2, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    // As tall as the wrapped texts need at this width (the plain size hint wraps them narrower).
    resize(620, grid->hasHeightForWidth() ? grid->totalHeightForWidth(620) : sizeHint().height());

    // close() runs first; the deletion that WA_DeleteOnClose asks for is left to the event loop,
    // and the lines after it use only the captured pointer, not this.
    connect(ok, &QPushButton::clicked, this, [this, simulator_window] {
        close();
        if (simulator_window) {
            simulator_window->show();
            simulator_window->raise();
            simulator_window->activateWindow();
        }
    });
}

}  // namespace vexm::simwin
