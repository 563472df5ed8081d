// The Editor window: the source text `tprog`, the source list `l_asm` that follows a running program, the
// toolbar `Toolbar1`, the status bar `StBar1` and the menus. The plain rules (template, title, file names,
// encodings and line ends, resize arithmetic) live in editor/; this window wires them to its controls.
//
// How to use:
//     vexm::editorwin::Editor e(prompts, simulator_link);  // creation; the settings may check its marks
//     e.show_editor();                                     // first showing: the window's opening steps
// Every control and menu item carries its name as objectName ("tprog", "l_asm", "m_abrir", "novo" for
// the toolbar's button of that key ...). Closing the window writes efcache.dat and vexmsim.ini and ends
// the program through `set_end_program`.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/prompts.h"
#include "common/recent_files.h"
#include "common/window_links.h"
#include "editor/assembly.h"
#include "editor/source_text.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

namespace vexm::editorwin {

class FormProcurar;
class FormSobre;
class FormSubst;
class SourceList;
class SyntaxColours;

class Editor : public QMainWindow, public common::EditorLink {
  public:
    static constexpr const char* kSaveQuestion = "Salvar as alterações?";
    // The entry of the program's preferences file that keeps "&Cores na sintaxe".
    static constexpr const char* kSyntaxColoursPreference = "editor.cores";

    // How a Montar ended.
    enum class Assembly {
        Cancelled,  // the save was cancelled or failed: nothing assembled
        NotRun,     // the assembler could not run, or said nothing: a message box told the user
        Failed,     // the assembler reported an error, now shown on its line
        Succeeded,  // "Sucesso."
    };

    Editor(common::Prompts& prompts, common::SimulatorLink& simulator, QWidget* parent = nullptr);
    ~Editor() override;

    // How the program ends (closing this window, "S&air").
    void set_end_program(std::function<void()> end) { end_program_ = std::move(end); }

    // The window's opening steps; `show_editor()` runs them the first time.
    void load_window();
    bool loaded() const { return loaded_; }

    // --- The commands, as the controls and menus invoke them ---
    void novo();
    void abrir();
    bool salvar();  // true when the text was written
    bool salvar_como();
    void imprimir();
    void recortar();
    void copiar();
    void colar();
    void deletar();
    void sair();
    void procurar();    // shows form_procurar
    void substituir();  // shows form_subst
    void sobre();       // shows form_sobre
    Assembly montar();
    void rodar();
    void download() override;   // "&Download"
    void choose_bit_path();     // "Caminho do .&BIT"
    void choose_xsload_path();  // "Caminho do &XSLOAD"
    void simulador();
    void open_recent(int k);
    void set_run_directly(bool directly);  // "&Roda Direto" / "&Só carrega no Simulador"
    void listing_normal();
    void listing_vhdl();
    void listing_hex();
    // "&Cores na sintaxe": the text in colours or in one; kept in the preferences file at once.
    void set_syntax_colours(bool on);
    bool syntax_colours() const;

    // --- What the window shows ---
    QString current_path() const { return current_path_; }  // the file dialog's file name
    int filter_index() const { return filter_index_; }
    bool save_cancelled() const { return save_cancelled_ != 0; }
    bool text_changed() const;  // changed since the last Novo, Abrir or save
    editor::SourceFormat source_format() const { return format_; }
    const common::RecentFiles& recent_files() const { return recent_; }
    // The status bar: its simple mode shows one line; its normal mode the four panels.
    void set_status_simple(const QString& text);
    void set_status_normal();
    bool status_simple() const { return status_simple_; }
    QString status_text() const;
    // The text box's text as it is saved: lines joined by "\n".
    QString source_text() const;
    // Where vexmasm is: beside this program unless set.
    void set_assembler_path(QString path) { assembler_path_ = std::move(path); }
    const QString& assembler_path() const { return assembler_path_; }
    // Where the practice board's xsload is: beside this program (or in an installed copy's libexec) unless
    // set.
    void set_practice_xsload_path(QString path) { practice_xsload_path_ = std::move(path); }
    QString practice_xsload_path() const;
    bool assembling() const { return assembling_; }
    // A double click on entry `entry` of `l_asm`: back to editing, the caret at the start of that line.
    void back_to_editing(int entry);

    // --- EditorLink ---
    void select_source_line(int line) override;
    void mark_source_lines(const std::vector<int>& lines) override;
    void hide_source_list() override;
    void check_listing_option(common::ListingOption option) override;
    bool run_directly() const override;
    void show_editor() override;
    bool editor_visible() const override;
    bool may_end_program() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_controls();
    void build_menus();
    void build_toolbar();
    QAction* action_named(const QString& name) const;
    void set_title(const QString& name);
    void adopt_path(const QString& path);
    // Hides the source list when it covers the text, as its double click does.
    void return_to_editing();
    void put_template();
    void show_recent_files();
    void write_recent_files();
    void write_settings();
    void apply_sizes();
    // Makes the source list draw its lines where the text box draws them.
    void align_source_list();
    void update_key_panels(quint32 native_modifiers);
    // Offers to save changed text; false when the command that asked must not go on.
    bool settle_unsaved();
    // Reads the file and, only when all of it was read, makes it the window's file.
    bool open_path(const QString& path);
    // False when the file could not be written; `reason` then gets the system's reason.
    bool write_source(const QString& path, QString* reason = nullptr);
    // The name that Salvar como's dialog opens with.
    QString save_dialog_name() const;
    // `l_asm` from a source file's bytes, and the map from the assembler's records to its lines.
    void fill_source_list(const editor::SourceFile& file, std::string_view bytes);
    // The assembler's run, up to its outcome; false (after telling the user) when it did not deliver one.
    std::optional<editor::Outcome> run_assembler(const QString& source);
    void show_error_line(int line, const QString& message);
    // The download tool where no command interpreter runs load.bat: started with an argument list, its
    // output kept, and a failure told (a console window would have shown it).
    void start_xsload(const std::string& xsload_path, const std::string& source);
    void tell_download_failure(const QString& details);
    void move_caret_to_line(int line, bool select_line);
    // The first status panel: the caret's line and column, or how long its line is when the assembler
    // would cut it.
    void show_caret_place();
    // After `format_` changed: lines are counted in bytes as they are now saved.
    void source_format_changed();
    void show_syntax_colours(bool on);

    common::Prompts& prompts_;
    common::SimulatorLink& simulator_;
    std::function<void()> end_program_;
    common::RecentFiles recent_;

    QString current_path_;
    QString assembler_path_;
    QString practice_xsload_path_;
    std::vector<int> record_lines_;  // source line of each assembler record, for l_asm and error lines
    bool assembling_ = false;
    bool close_when_assembled_ = false;
    int filter_index_ = 1;
    editor::SourceFormat format_;
    // The file as read, kept when its lines end in both ways: saving gives each line of the text that
    // is one of the file's the line end it had there.
    std::optional<editor::SourceFile> mixed_file_;
    int save_cancelled_ = 0;
    bool loaded_ = false;
    bool closing_ = false;
    bool status_simple_ = false;
    bool recolouring_ = false;  // the syntax colours are being put on or taken off

    QPlainTextEdit* tprog_ = nullptr;
    SourceList* l_asm_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* stbar_ = nullptr;
    QWidget* place_box_ = nullptr;  // holds panel_text_ at the size the status bar gives it
    QLabel* panel_text_ = nullptr;
    QLabel* panel_caps_ = nullptr;
    QLabel* panel_num_ = nullptr;
    QLabel* panel_ins_ = nullptr;
    QLabel* simple_text_ = nullptr;
    QAction* m_rdireto_ = nullptr;
    QAction* m_rsocarrega_ = nullptr;
    QAction* m_lnormal_ = nullptr;
    QAction* m_lvhdl_ = nullptr;
    QAction* m_hex_ = nullptr;
    QAction* m_cores_ = nullptr;
    QPointer<SyntaxColours> colours_;
    std::array<QAction*, common::RecentFiles::kCount> m_cache_{};
    QPointer<FormProcurar> form_procurar_;
    QPointer<FormSubst> form_subst_;
    QPointer<FormSobre> form_sobre_;
};

}  // namespace vexm::editorwin
