// The Simulator window from the keyboard: keys for the run buttons, an order for Tab, and the memory
// lists' menu from the keyboard.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "common/context_menu_keys.h"
#include "sim/window/form1.h"

namespace vexm::simwin {

void Form1::add_keyboard_access() {
    // Window-wide, as the menus' keys are (so they also win over a focused register box), but in no menu:
    // the buttons are the commands. Not the F5 family: in the Editor F5 and Shift+F5 are Montar and
    // Rodar, and after Rodar this window has the focus. The captions stay as designed; the tool tip
    // names the key.
    struct RunKey {
        const char* button;
        const char* action;
        QKeyCombination key;
    };
    const RunKey run_keys[] = {
        {"b_step", "k_step", Qt::Key_F10},
        {"b_run", "k_run", Qt::Key_F11},
        {"b_run2", "k_run2", Qt::CTRL | Qt::Key_F11},
        {"b_stop", "k_stop", Qt::Key_Escape},
        {"b_reset", "k_reset", Qt::CTRL | Qt::Key_R},
    };
    for (const RunKey& k : run_keys) {
        auto* button = findChild<QPushButton*>(QLatin1String(k.button));
        auto* key = new QAction(this);
        key->setObjectName(QLatin1String(k.action));
        key->setShortcut(QKeySequence(k.key));
        addAction(key);
        connect(key, &QAction::triggered, button, &QPushButton::click);
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(),
                                                         key->shortcut().toString(QKeySequence::NativeText)));
    }

    // Tab in the order the window is read: memory, registers, flags, buttons, speed, variables; the grid
    // lets Tab go on rather than keeping it for its cells. The speed bar takes the focus from Tab only,
    // not from a click, which would take it from a register box being edited.
    hscroll_->setFocusPolicy(Qt::TabFocus);
    g_vars_->setTabKeyNavigation(false);
    QList<QWidget*> order{mem_l_, memhex_l_};
    for (QLineEdit* box : reg_boxes_)
        order << box;
    for (QCheckBox* box : flag_boxes_)
        order << box;
    for (const char* name :
         {"b_volta", "b_step", "b_run", "b_stop", "b_reset", "b_hrun", "b_hreset", "b_run2"})
        order << findChild<QPushButton*>(QLatin1String(name));
    order << hscroll_ << g_vars_;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QListView* list : {mem_l_, memhex_l_})
        new common::ContextMenuKeys(list);
}

}  // namespace vexm::simwin
