#pragma once
// The program's main window, headless: the framework's main menu plus the accounting shortcuts, the
// status-bar texts for the working period and the entry filter, the actions enabled by the company's
// settings, and one menu action per user process file.
//
// Process files ("*.ndl" and "*.nll", read only directly inside the two folders of Morvane.ini) are INI
// files with one section:
//     [Acao]
//     Nome=actMeuProcesso      ; required: letters, digits and "_", starting with a letter or "_", up to 100
//     Caption=Meu processo     ; required, the menu text
//     Ordem=10                 ; optional integer, the place in the menu (default 0)
// A file that cannot be read, lacks a valid name or caption, or repeats an action's name is skipped with a
// warning in the session's message tree.

#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnFrmMenu.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// A top-level item of the main menu.
struct MenuTopo {
    std::string caption;
    bool visivel = true;
};

// The folders of the process files, as Morvane.ini gives them.
struct PastasProcessos {
    std::filesystem::path processos;
    std::filesystem::path usuProcessos;
};

// Reads and updates PegarPastaDados()/Morvane.ini: copies the older keys (LancamentoCTB, UsuLancamentoCTB)
// into the new ones when they are not empty, writes the new keys when missing, and answers both folders.
PastasProcessos LerPastasProcessos();

// One action per process file (extensions compared without regard to case) directly in each folder of
// `pastas` ("pasta1|pasta2"), added to `acoes` under `categoria` in the order (Ordem, Caption), each
// running `onExecute`. Answers a warning per skipped file; a missing folder gives none. With `arquivos`, the
// file of each action added goes there under the action's name (upper case), and a file it already holds
// under an action of the list is kept as it is, without a warning.
// The process file a command names (`vorn run aluguel.ndl`): a name alone is looked for in the folders
// (Processos first); a path must lead, links followed, to a process file (EhNomeArquivoProcesso) directly
// inside one of them. Raises ENError naming the file otherwise, before anything reads it.
std::filesystem::path ArquivoProcessoNasPastas(const PastasProcessos& pastas, std::string_view nome);
// True when the name ends with the extension of a user process file (.ndl or .nll, any case).
bool EhNomeArquivoProcesso(std::string_view nome);
// The process of a user process file, read from the folders of Morvane.ini (ArquivoProcessoNasPastas), on
// the session: a new instance, its panel made by the file.
fw::PtrDM AbrirProcessoDoArquivo(fw::Sessao& sessao, std::string_view nome);

std::vector<std::string> GerarActionPower(std::string_view pastas, fw::TnActionList& acoes,
                                          const fw::TnAction::Evento& onExecute, std::string_view categoria,
                                          const std::vector<std::string>& extensoes,
                                          std::map<std::string, std::filesystem::path>* arquivos = nullptr);

// "a.b.c.d" as one number, one byte per part from the left over `partes` parts; a missing or unreadable
// part counts as 0 and a part above 255 as 255.
std::uint32_t VerStrToLongWord(std::string_view versao, int partes);
// Spreadsheets are brought up to date by versions up to 1.1.136.0.
bool DeveAtualizarPlanilhas(std::string_view versaoProduto);

// Widths of the five status panels for a status bar that wide: panel 2 takes what the others leave.
std::array<int, 5> LargurasStatus(int larguraBarra);

class TVornSMenu : public fw::TnFrmMenu {
public:
    // Tells whether a company's accounting configuration is usable.
    using ChecagemConfiguracao = std::function<bool(fw::Sessao&, std::int64_t codigoEmpresa)>;

    explicit TVornSMenu(fw::Sessao& sessao);
    TVornSMenu(fw::Sessao& sessao, fw::NoMenu menu);

    static const std::vector<MenuTopo>& MenusTopo();

    fw::TnActionList& Acoes() { return acoes_; }

    // Handler of every menu action.
    void actShowForm(fw::TnAction& acao);
    // The menu actions, from the menu tree and the process files.
    void EncontrarForms();
    // Status-bar texts and the actions the company's settings enable.
    void ConfigurarVisualMenu();
    void CriarBtnToolBar();
    // On every activation: the entry-filter defaults and the framework's maintenance processes.
    void FormActivate();
    void nStatusBarResize(int larguraBarra);
    const std::array<int, 5>& LargurasPaineis() const { return larguras_; }

    // The main menu's items of that caption; under "Lançamentos Automáticos", also the process files'
    // actions, which the form adds itself.
    std::vector<fw::ItemPopup> ProcurarMenuItem(std::string_view caption) override;
    bool ExecutarAcaoMenu(std::string_view nome) override;
    // The process files' actions, the folders listed again: a file added since shows at once.
    fw::ListaAcoes AcoesProprias() override;

    // A submenu of the main menu switched on or off, by caption under its parent's caption.
    void EdEnabledMenu(std::string_view caption, bool habilitado, std::string_view pai);
    // True unless switched off.
    bool MenuHabilitado(std::string_view caption, std::string_view pai) const;

    // Replaces the check run after the company configuration screen (default: fw::ChecarConfiguracaoCtb).
    void SetChecagemConfiguracao(ChecagemConfiguracao checagem) { checagem_ = std::move(checagem); }
    // The product's version, "1.2.3.4"; the program's own by default.
    void SetVersaoProduto(std::string versao) { versaoProduto_ = std::move(versao); }

protected:
    void FormCreate() override;
    void FormShow() override;
    // "menusTopo": [{"caption", "visivel"}] and "menusDesabilitados": [{"caption", "pai"}].
    void CompletarJson(nlohmann::json& json) const override;

private:
    bool ShowFormModal(std::string_view classe);
    void AbrirCadastro(fw::TnAction& acao);
    // The process of a user process file, one per file, with the file's parameters and entries.
    void AbrirProcessoUsuario(fw::TnAction& acao, const std::filesystem::path& arquivo);
    void EncontrarConsultasSalvas();
    void AbrirConsultaSalva(fw::TnAction& acao, std::int64_t codigo);
    void ConfigurarEmpresa();
    void CancelarSelecaoEmpresa();
    void CarregarPadroesFiltro();
    void ExecutarManutencoes();
    // `motivo` goes on the class's toolbar button while it is off.
    void HabilitarAcao(std::string_view classe, bool habilitado, std::string_view motivo = {});
    void MostrarAcao(std::string_view classe, bool visivel);
    void CriarToolButtonMain(std::string_view classe, std::string hint, bool grupo, std::string caption);
    std::string TextoPeriodo() const;
    std::string TextoFiltro() const;
    bool UsaQ100() const;

    struct EstadoMenu {
        std::string caption;
        std::string pai;
        bool habilitado = true;
    };

    fw::Sessao& sessao_;
    fw::TnActionList acoes_;
    std::vector<EstadoMenu> menus_;
    std::array<int, 5> larguras_{70, 100, 50, 230, 190};
    ChecagemConfiguracao checagem_;
    std::string versaoProduto_;
    // The process file of each action read from one, by upper-case action name.
    std::map<std::string, std::filesystem::path> arquivosProcesso_;
    // The saved queries' actions (folded names) and their codes.
    std::map<std::string, std::int64_t> consultasSalvas_;
    // The warnings of skipped files told so far.
    std::set<std::string> avisosArquivos_;
};

// The default check (default: fw::ChecarConfiguracaoCtb): the company's configuration row holds its fiscal
// year; code 0 never does.
bool ChecarConfiguracaoCtb(fw::Sessao& sessao, std::int64_t codigoEmpresa);

} // namespace vorn
