// What each of the program's two windows needs from the other, as two small interfaces, so that neither
// window includes the other: the program (app/) implements them over the real windows and wires them
// together; tests pass stand-ins.
//
// How to use: the Simulator window holds an `EditorLink` (the source list that follows execution, `l_asm`;
// the Editor's menu marks that the settings file sets at start-up; its "Roda Direto" mark; showing the
// Editor). The Editor holds a `SimulatorLink` (open the Simulator window afresh). `NoEditor` stands in for
// an Editor that is never visible (it keeps the marks it is given, so a Simulator alone stays open).
#pragma once

#include <vector>

namespace vexm::common {

enum class ListingOption { Hex, Vhdl, Normal };  // the Editor's items "&HEX", "&VHDL", "&Normal"

class EditorLink {
  public:
    virtual ~EditorLink() = default;

    // Selects this 0-based entry of `l_asm`; an entry that does not exist is skipped.
    virtual void select_source_line(int line) = 0;
    // Marks these 0-based entries of `l_asm` as holding a breakpoint (a colour, the text unchanged) and
    // no others; entries that do not exist are skipped.
    virtual void mark_source_lines(const std::vector<int>& /*lines*/) {}
    virtual void hide_source_list() = 0;
    // Checks one listing option (the settings file only ever checks them).
    virtual void check_listing_option(ListingOption option) = 0;
    // "&Roda Direto" is marked: a hand-over load starts Run.
    virtual bool run_directly() const = 0;
    // Shows the Editor window (not modal); the first time, the window also runs its opening steps.
    virtual void show_editor() = 0;
    virtual bool editor_visible() const = 0;
    // The Editor's "&Download": assemble with the HEX file and send the program to the board.
    virtual void download() = 0;
    // Before the program ends without closing the Editor: offers to save changed text. False when the
    // user cancelled (or the save failed), so the program must go on.
    virtual bool may_end_program() = 0;
};

class SimulatorLink {
  public:
    virtual ~SimulatorLink() = default;

    // Unloads the Simulator window when it is loaded, loads it again (its start-up performs a pending
    // hand-over) and shows it in front of the Editor.
    virtual void open_simulator_afresh() = 0;
};

class NoEditor : public EditorLink {
  public:
    bool hex = false, vhdl = false, normal = false;
    bool roda_direto = false;

    void select_source_line(int) override {}
    void hide_source_list() override {}
    void check_listing_option(ListingOption option) override {
        switch (option) {
            case ListingOption::Hex:
                hex = true;
                break;
            case ListingOption::Vhdl:
                vhdl = true;
                break;
            case ListingOption::Normal:
                normal = true;
                break;
        }
    }
    bool run_directly() const override { return roda_direto; }
    void show_editor() override {}
    bool editor_visible() const override { return false; }
    bool may_end_program() override { return true; }
    void download() override {}
};

}  // namespace vexm::common
