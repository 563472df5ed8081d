// What the Simulator window needs from the Editor window, as one small interface: the source list that
// follows execution (`l_asm`), the Editor's menu marks that the settings file sets at start-up and its
// "Roda Direto" mark, and showing the Editor.
//
// How to use: the program passes its Editor window; until there is one, `NoEditor` stands in for it (it
// keeps the marks it is given and is never visible, so the Simulator stays open).
#pragma once

namespace vexm::simwin {

enum class ListingOption { Hex, Vhdl, Normal };  // the Editor's items "&HEX", "&VHDL", "&Normal"

class EditorLink {
  public:
    virtual ~EditorLink() = default;

    // Selects this 0-based entry of `l_asm`; an entry that does not exist is skipped.
    virtual void select_source_line(int line) = 0;
    virtual void hide_source_list() = 0;
    // Checks one listing option (the settings file only ever checks them).
    virtual void check_listing_option(ListingOption option) = 0;
    // "&Roda Direto" is marked: a hand-over load starts Run.
    virtual bool run_directly() const = 0;
    // Shows the Editor window (not modal).
    virtual void show_editor() = 0;
    virtual bool editor_visible() const = 0;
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
};

}  // namespace vexm::simwin
