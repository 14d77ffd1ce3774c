/*
 * Maps a company's own chart of accounts onto a standard chart in an editable grid and then runs
 * the swap on that mapping. ExecutarProcesso fills the grid, and the actions suggest, copy, audit,
 * save or load relations in it. ExecutarTrocaPlano turns the rows into a plain list and passes it
 * to the free function of the same name. The grid, the two company and chart codes and the result
 * file paths are shared state, so CarregarGrade must have run before an action has rows to work
 * on. Relation files live in a folder per company and database, with a marker file beside one
 * whose last swap failed.
 */
#include "core/chart_conversion/VornDPTrocaPlano_U.h"

#include "core/chart_conversion/DiagnosticoTrocaPlano.h"

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <tuple>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

// The declared result is the working grid itself, so its field names tie this table to the
// handlers, file routines and queries below. Its save action, ActSalvarProcesso, is the one
// DepoisConfigurar binds to the swap, so saving the edits means converting the chart.
// pTeveAlteracao is hidden and not stored, and serves as the "unsaved changes" flag.
const fw::DeclaracaoProcesso kDeclDPTrocaPlano{
    .caption = "Converter Plano Específico para Padrão",
    .itens =
        {{.alias = "pCodigoEmpresa",
          .hint = "Informe as empresas para converter o plano específico",
          .dicionario = "CODIGOEMPRESA",
          .requerido = true},
         {.alias = "pCodigoPadrao",
          .hint = "Informe o plano padrao para converter o plano específico",
          .dicionario = "CODIGOPADRAO",
          .requerido = true},
         {.alias = "pTeveAlteracao", .padrao = "0", .visivel = false, .salvar = false},
         // A relation file of the data folder: the grid takes it and the swap runs at once (command line).
         {.alias = "pArquivoRelacionamento",
          .caption = "Arquivo de Relacionamento (executa a troca)",
          .tipo = fw::TipoItemParam::ArquivoAbrir,
          .salvar = false,
          .filtroArquivo = "XML (*.xml)|*.xml"}},
    .resultados =
        {{.nome = "cdsPlanoEspec",
          .campos =
              {{.nome = "CodigoEmpresa", .tipo = TipoCampo::Smallint},
               {.nome = "CodigoPadrao", .tipo = TipoCampo::Smallint},
               {.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "TipoConta", .tipo = TipoCampo::Smallint, .caption = "S/A"},
               {.nome = "TipoContaDes", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
               {.nome = "ClassifConta", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 255, .caption = "Descrição"},
               {.nome = "NovaContaCtb",
                .tipo = TipoCampo::Largeint,
                .caption = "Nova Conta",
                .dicionario = "CONTACTBPADRAO",
                .camposLigacao = "CodigoPadrao;NovaContaCtb"},
               {.nome = "CodigoEstab", .tipo = TipoCampo::Smallint, .caption = "Filial"},
               {.nome = "TemRegistro", .tipo = TipoCampo::Smallint},
               {.nome = "Style", .tipo = TipoCampo::Smallint},
               {.nome = "DiretorioPreVisualiza", .tipo = TipoCampo::String, .tamanho = 255}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          // `Style` is the row's look, which its screen paints, not the edit state a browser grid marks.
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso",
                                        .perguntaFechar = "Existem alterações pendentes não salvas. "
                                                          "Deseja salvar as configurações para abrir "
                                                          "posteriormente?"}}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Converter Plano Específico para Padrão",
               .ordem = 20}},
};

// The columns a relation needs to be restored. CarregarRelacionamento rejects a file that lacks
// one of them, so a name added here makes files saved earlier unreadable.
constexpr const char* kCamposCurtosTP[] = {"ContaCtb", "NovaContaCtb", "CodigoEstab"};
// Added to the short list for the preview only. The loader does not ask for them, so a full file
// can be opened in the grid just like a short one.
constexpr const char* kCamposCompletosTP[] = {"CodigoEmpresa", "CodigoPadrao", "TipoConta", "ClassifConta",
                                              "DescrConta",    "TemRegistro",  "Style"};

// The trial balance of the company before and after the relations: a process of its own, opened by name
// with the full relation file; nothing happens while no analytic row has a new account.
class AcaoPreVisualizarTrocaPlano : public fw::TnActAbrirProcesso {
public:
    // The lambda copies the collected texts into the opened process by alias.
    explicit AcaoPreVisualizarTrocaPlano(TVornDPTrocaPlano& troca)
        : TnActAbrirProcesso("nActPreVisualizarBalancete", "Pré-Visualizar Balancete",
                             "TVornDPTrocaPlanoPreVisualiza",
                             [](fw::TnDM& processo, const ParametrosProcesso& parametros) {
                                 // The cast is to a reference, so a target that is not a
                                 // TnDMPowerParam ends in std::bad_cast instead of opening without
                                 // its parameters.
                                 auto& power = dynamic_cast<fw::TnDMPowerParam&>(processo);
                                 // An alias the target does not declare is skipped, so the
                                 // parameters sent may be more than the process knows.
                                 for (const auto& [alias, texto] : parametros)
                                     if (power.TemParam(alias)) power.Param(alias).SetValue(texto);
                             }),
          troca_(troca) {
        SetControlaDireito(false);
    }

protected:
    // The relation file must be written and the three parameters set before the base call, which
    // opens the process with them. Despite its name, pDiretorioTemp carries the path of the file,
    // relative to the data folder and with forward slashes on every platform.
    void Executar() override {
        const auto arquivo = troca_.PrepararPreVisualizacao();
        if (!arquivo) return;
        SetParametro("pCodigoEmpresa", troca_.Param("pCodigoEmpresa").GetAsString());
        SetParametro("pCodigoPadrao", troca_.Param("pCodigoPadrao").GetAsString());
        SetParametro("pDiretorioTemp", arquivo->generic_string());
        TnActAbrirProcesso::Executar();
    }

private:
    // Refers back to the object that receives this action through AddAction, so the action must
    // not be used after that object is gone.
    TVornDPTrocaPlano& troca_;
};

// The parent classification: the text before the last ".", empty when there is none or it ends with ".".
std::string ClassifPaiTP(const std::string& c) {
    // "1.1.01" gives "1.1". Top-level codes such as "1" and "2" both give an empty parent, which
    // makes them siblings of each other for the code that compares parents.
    const auto p = c.rfind('.');
    if (p == std::string::npos || p + 1 == c.size()) return {};
    return c.substr(0, p);
}

// The database the session works on, without its credentials, as a short stable name: two databases
// sharing the data folder never read each other's relation.
std::string IdBancoTP(std::string url) {
    if (const auto p = url.find("://"); p != std::string::npos) {
        const auto arroba = url.find('@', p + 3);
        const auto barra = url.find('/', p + 3);
        if (arroba != std::string::npos && (barra == std::string::npos || arroba < barra))
            url.erase(p + 3, arroba - (p + 3) + 1);
    }
    // A password given as a query parameter goes too, up to the next "&" or to the end of the
    // text. With both forms removed, changing the password keeps the same name and the saved
    // relations are still found.
    if (const auto senha = url.find("password="); senha != std::string::npos)
        url.erase(senha, url.find('&', senha) == std::string::npos ? std::string::npos
                                                                   : url.find('&', senha) - senha);
    // This is the 64-bit FNV-1a hash: xor the byte, then multiply, with unsigned wrap-around.
    // Changing a constant or the order of the two steps renames each database folder and orphans
    // the relations already stored there.
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Padded with zeros to 16 hexadecimal digits, so the folder name has a fixed length.
    return fmt::format("{:016x}", h);
}

// The suffix is appended to the file name itself: "3_7.xml" gets the marker "3_7.xml.falhou" in
// the same folder. Using /= here would make it a child of the file instead.
std::filesystem::path MarcaFalhaTP(const std::filesystem::path& relacao) {
    auto marca = relacao;
    marca += ".falhou";
    return marca;
}

// Drops only the three separators and keeps letters and other characters. The caller checks what
// is left before using it in a path.
std::string DigitosTP(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != '.' && c != '/' && c != '-') r += c;
    return r;
}

} // namespace

// Of the visible columns only NovaContaCtb and CodigoEstab stay editable. The process fills the
// read-only ones through GravarAutomatico, and new code that changes them should take the same
// way.
TVornDPTrocaPlano::TVornDPTrocaPlano(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPTrocaPlano) {
    auto& ds = cdsPlanoEspec();
    for (const char* c : {"CodigoEmpresa", "CodigoPadrao", "ContaCtb", "TipoConta", "TipoContaDes",
                          "ClassifConta", "DescrConta"})
        ds.FieldByName(c).SetReadOnly(true);
    for (const char* c :
         {"CodigoEmpresa", "CodigoPadrao", "TipoConta", "TemRegistro", "Style", "DiretorioPreVisualiza"})
        ds.FieldByName(c).SetVisible(false);
    // "Filial": an establishment of the company, for an account with records; any other text clears it.
    ds.FieldByName("CodigoEstab").SetOnSetText([this](fw::TnField& campo, const std::string& texto) {
        // The text must be digits only before std::stoi sees it, so a sign or a letter clears the
        // field instead of raising a conversion error. A row whose TemRegistro is null or 0 is
        // cleared as well, without a message.
        auto& grade = campo.DataSet();
        const auto t = fw::Trim(texto);
        const bool numero =
            !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!numero || grade.FieldByName("TemRegistro").IsNull() ||
            grade.FieldByName("TemRegistro").AsInteger() == 0) {
            campo.Clear();
            return;
        }
        const int estab = std::stoi(t);
        if (std::find(estabs_.begin(), estabs_.end(), estab) == estabs_.end()) {
            // Cleared before the throw, so the refused number does not stay in the row. The list
            // it is checked against is the one CarregarGrade read for the current company.
            campo.Clear();
            throw fw::EnField("CodigoEstab", "Filial inválida!");
        }
        campo.SetValue(Variant(estab));
    });
    // Each post made outside CarregarGrade raises the change flag, including posts by the actions
    // and by loading a file. That is why the code that loads a relation on opening sets the flag
    // back to "0" afterwards.
    ds.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!podeInserir_) Param("pTeveAlteracao").SetValue("1");
    });
    // Registers an action, gives it a shortcut and publishes it on the result. It returns the
    // stored action, so a caller can go on setting it up, as the hint of "Duplicar Irmãs" does.
    const auto acao = [this](const char* nome, const char* caption, const char* atalho,
                             std::function<void()> f) -> fw::TnAction& {
        auto& a = AddAction(nome, caption, [f = std::move(f)](fw::TnAction&) { f(); });
        a.SetAtalho(atalho);
        PublicarAcaoResultado(nome);
        return a;
    };
    acao("nActSugerirRelacionamento", "Sugerir Relacionamento", "Ctrl+Alt+S",
         [this] { nActSugerirRelacionamentoExecute(); });
    acao("nActReplicarParaContasIrmas", "Duplicar Irmãs", "Ctrl+Alt+R", [this] {
        nActReplicarParaContasIrmasExecute();
    }).SetHint("Duplicar Relacionamento para Irmãs");
    acao("nActAuditarRelacionamento", "Verificar Contas Sem Relacionamento", "Ctrl+Alt+V",
         [this] { nActAuditarRelacionamentoExecute(); });
    // Added directly because it is a class of its own rather than a callback, so it also needs its
    // own publishing call.
    AddAction(std::make_unique<AcaoPreVisualizarTrocaPlano>(*this)).SetAtalho("Ctrl+Alt+B");
    PublicarAcaoResultado("nActPreVisualizarBalancete");
    AddAction("Salvarconfiguraes1", "Salvar configurações", [this](fw::TnAction& a) {
        const auto arquivo = Salvarconfiguraes1Click();
        a.SetArquivoEntrega({arquivo, arquivo.filename().string()});
    }).SetAtalho("Ctrl+Shift+S");
    PublicarAcaoResultado("Salvarconfiguraes1");
    // "Abrir configurações": a relation file the user picks (an upload in the web mode) into the grid.
    auto& abrir = AddAction("Abrirconfiguraes1", "Abrir configurações", [this](fw::TnAction& a) {
        if (!a.ArquivoLido()) throw fw::ENError("Informe o arquivo de relacionamento.");
        CarregarRelacionamento(*a.ArquivoLido());
    });
    abrir.SetFiltroArquivoLido("XML (*.xml)|*.xml");
    abrir.SetAtalho("Ctrl+Shift+A");
    PublicarAcaoResultado("Abrirconfiguraes1");
}

// Either action may be absent, in which case nothing is rebound. ExecutarTrocaPlano clears both
// file paths before it can stop for unrelated accounts, so a file handed over here belongs to the
// run just made.
void TVornDPTrocaPlano::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (auto* salvar = FindAction("ActSalvarProcesso"))
        salvar->SetOnExecute([this](fw::TnAction& a) {
            ExecutarTrocaPlano();
            // The diagnostic archive holds the inconsistency list too.
            if (const auto& arquivo = diagnostico_ ? diagnostico_ : inconsistencias_)
                a.SetArquivoEntrega({*arquivo, arquivo->filename().string()});
        });
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) { ReiniciarConfiguracoes(); });
    Param("pTeveAlteracao").SetValue("0");
}

// Stops a run before the grid is touched: the company code must be positive and the standard chart
// must exist in CFGPLANOPADRAO. Each error names its parameter.
void TVornDPTrocaPlano::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (Param("pCodigoEmpresa").GetAsInteger() <= 0)
        throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido.");
    auto& con = GetSessao().GetConexao();
    auto rs = fw::ExecutarSQL(con, "SELECT 1 FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = :p",
                              {Variant(Param("pCodigoPadrao").GetAsInteger())});
    if (rs->IsEmpty()) throw fw::EnParam("pCodigoPadrao", "Código do plano padrão inválido.");
}

// Has two ways through. With a relation file it loads the file, swaps and attaches the result
// files to the job, if there is one. Without a file it offers the stored relation and leaves the
// grid to the user.
void TVornDPTrocaPlano::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The codes are kept apart from the parameters because the actions run later and must go on
    // working for the chart that is in the grid.
    codigoEmpresa_ = Param("pCodigoEmpresa").GetAsInteger();
    codigoPadrao_ = Param("pCodigoPadrao").GetAsInteger();
    CarregarGrade();
    const auto arquivo = Param("pArquivoRelacionamento").GetAsString();
    if (!arquivo.empty()) {
        CarregarRelacionamento(fw::CaminhoDentroDe(fw::PegarPastaDados(), arquivo));
        ExecutarTrocaPlano();
        if (auto* job = GetSessao().Servico<fw::JobAtual>().job) {
            if (inconsistencias_)
                job->AdicionarArquivo(
                    {inconsistencias_->filename().string(), *inconsistencias_, "text/plain; charset=utf-8"});
            if (diagnostico_)
                job->AdicionarArquivo({diagnostico_->filename().string(), *diagnostico_, "application/zip"});
        }
        return;
    }
    // The path depends on both codes, so it can be built only after they are set above.
    const auto proprio = NomeArquivoRelacionamento();
    // A relation that made the last swap fail is offered only as such, and its loading is told.
    const bool falhou = std::filesystem::exists(MarcaFalhaTP(proprio));
    // The dialog is reached only when the file exists. It returns the position of the button, so 0
    // is "Sim". The two cases use different dialog keys, which keeps the question about a failed
    // relation distinct from the usual one.
    if (std::filesystem::exists(proprio) &&
        fw::nMessageDlg(
            falhou
                ? "Foi localizado um relacionamento desta empresa com este plano de contas com o qual a "
                  "última troca de plano falhou. Deseja recuperar as configurações mesmo assim?"
                : "Foi localizado um relacionamento anteriormente efetuado para esta empresa com este plano "
                  "de contas. Deseja recuperar as configurações?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
            falhou ? "TrocaPlanoRecuperarFalha" : "TrocaPlanoRecuperar") == 0) {
        CarregarRelacionamento(proprio);
        if (falhou)
            MsgTree(fw::TipoMensagem::Aviso, "Relacionamento recuperado de uma troca de plano que falhou: "
                                             "confira-o antes de executar a troca novamente.");
    }
    // Must come after the loading, whose posts have set the flag. Otherwise a freshly opened grid
    // would ask about unsaved changes.
    Param("pTeveAlteracao").SetValue("0");
    ConfigurarGradeTela();
}

// The screen fits its columns to what the grid now holds; a run without a screen has none to fit.
void TVornDPTrocaPlano::ConfigurarGradeTela() {
    if (FindAction("actConfigurarCxGrid") != nullptr) ExecutarAction("actConfigurarCxGrid");
}

// Rebuilds the grid from PLANOESPEC, dropping the relations it held, and refreshes the
// establishment list and the balance summary for the company. It runs on opening and again after a
// completed swap, when the chart itself has changed.
void TVornDPTrocaPlano::CarregarGrade() {
    auto& con = GetSessao().GetConexao();
    estabs_.clear();
    const auto estabs = fw::ExecutarSQL(
        con, "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :e ORDER BY 1", {Variant(codigoEmpresa_)});
    for (const auto& l : estabs->Linhas())
        estabs_.push_back(l[0].AsInt());
    sumarios_.emplace(con, codigoEmpresa_);
    auto& ds = cdsPlanoEspec();
    ds.EmptyDataSet();
    auto rs = fw::ExecutarSQL(con,
                              "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE "
                              "CODIGOEMPRESA = :e ORDER BY CLASSIFCONTA, TIPOCONTA, DESCRCONTA",
                              {Variant(codigoEmpresa_)});
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(rs->RecordCount()), "Transferindo dados...");
    // Tells the AfterPost handler that these posts are the process filling the grid, not changes
    // by the user. It is turned off again only after the last row.
    podeInserir_ = true;
    ds.DisableControls();
    for (const auto& l : rs->Linhas()) {
        progresso.Avancar();
        const auto conta = l[0].AsInt64();
        // A null type counts as synthetic (1), the same rule the suggestion applies to the
        // standard chart.
        const int tipo = l[1].IsNull() ? 1 : l[1].AsInt();
        const bool tem = sumarios_->TemRegistro(conta);
        // Analytic accounts without records are left out, so they need no relation. Synthetic ones
        // always enter, since the audit relies on seeing a parent above its children.
        if (tipo != 1 && !tem) continue;
        const auto classif = l[2].AsString();
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("CodigoEmpresa"), Variant(codigoEmpresa_));
        fw::GravarAutomatico(ds.FieldByName("CodigoPadrao"), Variant(codigoPadrao_));
        fw::GravarAutomatico(ds.FieldByName("ContaCtb"), Variant(conta));
        fw::GravarAutomatico(ds.FieldByName("TipoConta"), Variant(tipo));
        fw::GravarAutomatico(ds.FieldByName("TipoContaDes"), Variant(tipo == 1 ? "S" : "A"));
        fw::GravarAutomatico(ds.FieldByName("ClassifConta"), Variant(classif));
        // Indents the description by the length of the classification: "1.1.01" puts 6 spaces
        // before it. Code that compares or passes on the description must trim them first, as the
        // suggestion and LinhasDaGrade do.
        fw::GravarAutomatico(ds.FieldByName("DescrConta"),
                             Variant(std::string(classif.size(), ' ') + l[3].AsString()));
        fw::GravarAutomatico(ds.FieldByName("TemRegistro"), Variant(tem ? 1 : 0));
        // The look starts as 1 for synthetic rows and 2 for analytic ones. Later an analytic row
        // turns 0 when a relation is suggested or loaded, and the audit sets it to 3 when marked
        // or 0 when not.
        fw::GravarAutomatico(ds.FieldByName("Style"), Variant(tipo == 1 ? 1 : 2));
        ds.Post();
    }
    ds.EnableControls();
    podeInserir_ = false;
    ds.First();
}

// Fills only analytic rows that have no new account, so choices already made are kept. The
// comparison ignores case and the indent of the description.
void TVornDPTrocaPlano::nActSugerirRelacionamentoExecute() {
    auto& con = GetSessao().GetConexao();
    // (type, description, first character of the classification) and (type, description): the first
    // standard account in type, description and classification order.
    std::map<std::tuple<int, std::string, std::string>, std::int64_t> porTres;
    std::map<std::pair<int, std::string>, std::int64_t> porDois;
    auto rs = fw::ExecutarSQL(con,
                              "SELECT TIPOCONTA, CONTACTB, CLASSIFCONTA, DESCRCONTA FROM PLANOPADRAO WHERE "
                              "CODIGOPADRAO = :p ORDER BY TIPOCONTA, DESCRCONTA, CLASSIFCONTA",
                              {Variant(codigoPadrao_)});
    for (const auto& l : rs->Linhas()) {
        const int tipo = l[0].IsNull() ? 1 : l[0].AsInt();
        auto descr = fw::MaiusculaBR(l[3].AsString());
        if (descr.size() > 50) continue; // only descriptions the standard holds whole can match
        const auto classif = l[2].AsString();
        // emplace keeps the first entry for a key and ignores later ones, so the ORDER BY decides
        // which of several equal descriptions wins.
        porTres.emplace(std::make_tuple(tipo, descr, classif.substr(0, 1)), l[1].AsInt64());
        porDois.emplace(std::make_pair(tipo, descr), l[1].AsInt64());
    }
    auto& ds = cdsPlanoEspec();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("TipoConta").AsInteger() != 2) continue;
        if (!ds.FieldByName("NovaContaCtb").IsNull() && ds.FieldByName("NovaContaCtb").AsInt64() != 0)
            continue;
        const auto descr = fw::MaiusculaBR(fw::TrimLeft(ds.FieldByName("DescrConta").AsString()));
        const auto classif = ds.FieldByName("ClassifConta").AsString();
        std::optional<std::int64_t> achada;
        // The narrower key is tried first. For "CAIXA" under "1.1.01" that is type 2, "CAIXA" and
        // "1", so an account in the same main group is preferred. Only when none is found does the
        // same description in another group count.
        if (auto it = porTres.find({2, descr, classif.substr(0, 1)}); it != porTres.end())
            achada = it->second;
        else if (auto it2 = porDois.find({2, descr}); it2 != porDois.end())
            achada = it2->second;
        if (!achada) continue;
        ds.Edit();
        ds.FieldByName("NovaContaCtb").SetValue(Variant(*achada));
        fw::GravarAutomatico(ds.FieldByName("Style"), Variant(0));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
    ConfigurarGradeTela();
}

// Copies the current row's new account and look to the analytic rows with the same parent
// classification. The establishment is not copied, since it belongs to the single account.
void TVornDPTrocaPlano::nActReplicarParaContasIrmasExecute() {
    auto& ds = cdsPlanoEspec();
    if (ds.IsEmpty() || ds.FieldByName("TipoConta").AsInteger() != 2)
        throw fw::ENError("Opção válida apenas para contas analíticas!");
    const auto nova = ds.FieldByName("NovaContaCtb").IsNull() ? 0 : ds.FieldByName("NovaContaCtb").AsInt64();
    const auto estilo = ds.FieldByName("Style").Value();
    const auto classif = ds.FieldByName("ClassifConta").AsString();
    const auto pai = ClassifPaiTP(classif);
    const auto marca = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("TipoConta").AsInteger() != 2) continue;
        if (ClassifPaiTP(ds.FieldByName("ClassifConta").AsString()) != pai) continue;
        const bool vazia =
            ds.FieldByName("NovaContaCtb").IsNull() || ds.FieldByName("NovaContaCtb").AsInt64() == 0;
        // With a new account in the current row, siblings that already have one are left alone. If
        // the current row has none, this test lets all siblings through and their relations are
        // cleared.
        if (!vazia && nova != 0) continue;
        ds.Edit();
        ds.FieldByName("NovaContaCtb").SetValue(nova == 0 ? Variant() : Variant(nova));
        fw::GravarAutomatico(ds.FieldByName("Style"), estilo);
        ds.Post();
    }
    // Needs no validity check, unlike the other routines, because an empty grid was refused at the
    // top.
    ds.GotoBookmark(marca);
    ds.EnableControls();
}

// Marks analytic rows that lack a new account and are not covered by their parent, and returns
// whether there were such rows. It rewrites the look of each analytic row, so running it raises
// the change flag too.
bool TVornDPTrocaPlano::nActAuditarRelacionamentoExecute() {
    auto& ds = cdsPlanoEspec();
    std::string ultimaSintetica;
    bool temContas = false;
    const auto marca = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto classif = ds.FieldByName("ClassifConta").AsString();
        const bool semNova =
            ds.FieldByName("NovaContaCtb").IsNull() || ds.FieldByName("NovaContaCtb").AsInt64() == 0;
        if (ds.FieldByName("TipoConta").AsInteger() == 1) {
            // Remembers the nearest synthetic row above only when it has a new account itself.
            // This works because the grid is in classification order, with a parent before its
            // children.
            ultimaSintetica = semNova ? std::string() : classif;
            continue;
        }
        // If "1.1" has a new account, "1.1.01" without one is not marked. If "1.1" has none, the
        // remembered text is empty, "1.1" differs from it and the row is marked.
        const bool marcar = semNova && ClassifPaiTP(classif) != ultimaSintetica;
        ds.Edit();
        fw::GravarAutomatico(ds.FieldByName("Style"), Variant(marcar ? 3 : 0));
        ds.Post();
        temContas = temContas || marcar;
    }
    if (marca.Valido()) ds.GotoBookmark(marca);
    ds.EnableControls();
    return temContas;
}

// Writes the related rows to an XML file and puts the cursor back where it was. With completo the
// preview columns are added to the short ones.
void TVornDPTrocaPlano::SalvarRelacionamento(const std::filesystem::path& arquivo, bool completo) {
    auto& ds = cdsPlanoEspec();
    fw::TnClientDataSet saida("cdsRelacionamento");
    auto copiar = [&](const char* nome) {
        const auto& f = ds.FieldByName(nome);
        saida.AddField(nome, f.Tipo(), f.Tamanho(), f.Escala());
    };
    for (const char* c : kCamposCurtosTP)
        copiar(c);
    if (completo)
        for (const char* c : kCamposCompletosTP)
            copiar(c);
    saida.CreateDataSet();
    const auto marca = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Unrelated rows are not written, so loading the file later does not touch them.
        if (ds.FieldByName("NovaContaCtb").IsNull()) continue;
        saida.Append();
        for (auto& f : saida.Fields())
            f.SetValue(ds.FieldByName(f.Nome()).Value());
        saida.Post();
    }
    if (marca.Valido()) ds.GotoBookmark(marca);
    std::filesystem::create_directories(arquivo.parent_path());
    fw::SalvarXML(saida, arquivo);
}

// Lays a file over the current grid, matching rows by ContaCtb. Rows the file does not mention
// keep the relation they have.
void TVornDPTrocaPlano::CarregarRelacionamento(const std::filesystem::path& arquivo) {
    fw::TnClientDataSet entrada("cdsRelacionamento");
    fw::CarregarXML(entrada, arquivo);
    // Checked before the first grid row is edited, so a wrong file leaves the grid as it was.
    for (const char* c : kCamposCurtosTP)
        if (!entrada.FindField(c))
            throw fw::ENError("O arquivo não é um relacionamento de troca de plano: " +
                              arquivo.filename().string());
    std::map<std::int64_t, std::pair<Variant, Variant>> relacoes;
    // If an account appears twice in the file, the last entry wins.
    for (entrada.First(); !entrada.Eof(); entrada.Next())
        relacoes[entrada.FieldByName("ContaCtb").AsInt64()] = {entrada.FieldByName("NovaContaCtb").Value(),
                                                               entrada.FieldByName("CodigoEstab").Value()};
    auto& ds = cdsPlanoEspec();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto it = relacoes.find(ds.FieldByName("ContaCtb").AsInt64());
        if (it == relacoes.end()) continue; // rows of another company's file that this chart lacks
        ds.Edit();
        ds.FieldByName("NovaContaCtb").SetValue(it->second.first);
        // An establishment the company does not have is not taken.
        const auto& estab = it->second.second;
        const bool valido =
            !estab.IsNull() && std::find(estabs_.begin(), estabs_.end(), estab.AsInt()) != estabs_.end();
        ds.FieldByName("CodigoEstab").SetValue(valido ? estab : Variant());
        fw::GravarAutomatico(ds.FieldByName("Style"),
                             Variant(ds.FieldByName("TipoConta").AsInteger() == 1 ? 1 : 0));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
    ConfigurarGradeTela();
}

// Returns nothing when no analytic row has a new account, and the preview is then not opened.
// Otherwise it writes the full relation and returns its path relative to the data folder, so the
// writing here has to add that folder.
std::optional<std::filesystem::path> TVornDPTrocaPlano::PrepararPreVisualizacao() {
    auto& ds = cdsPlanoEspec();
    bool tem = false;
    const auto marca = ds.GetBookmark();
    for (ds.First(); !ds.Eof() && !tem; ds.Next())
        tem = ds.FieldByName("TipoConta").AsInteger() == 2 && !ds.FieldByName("NovaContaCtb").IsNull() &&
              ds.FieldByName("NovaContaCtb").AsInt64() != 0;
    if (marca.Valido()) ds.GotoBookmark(marca);
    if (!tem) return std::nullopt;
    const auto pasta = PastaEmpresa() / "PreVisualiza";
    std::filesystem::create_directories(fw::PegarPastaDados() / pasta);
    // Clears earlier previews of this company. Saved relations are in the sibling "Banco_" folder
    // and are not affected.
    for (const auto& f : std::filesystem::directory_iterator(fw::PegarPastaDados() / pasta))
        if (f.is_regular_file()) std::filesystem::remove(f.path());
    const auto arquivo = pasta / fmt::format("PreVisualiza_{}.xml", codigoPadrao_);
    SalvarRelacionamento(fw::PegarPastaDados() / arquivo, true);
    return arquivo;
}

// Names the company folder after the registration of its lowest-numbered establishment: "12.3/4-5"
// gives "Empresa_12345". When that is null, empty or holds something other than letters and
// digits, the company code is used, so the name stays a single folder name.
std::filesystem::path PastaEmpresaTrocaPlano(fw::Conexao& con, int empresa) {
    auto rs =
        fw::ExecutarSQL(con, "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :e ORDER BY CODIGOESTAB",
                        {Variant(empresa)});
    auto digitos =
        rs->IsEmpty() || rs->Valor(0, 0).IsNull() ? std::string() : DigitosTP(rs->Valor(0, 0).AsString());
    if (digitos.empty() ||
        !std::all_of(digitos.begin(), digitos.end(), [](unsigned char ch) { return std::isalnum(ch); }))
        digitos = fmt::format("{}", empresa);
    return std::filesystem::path("temp") / "TrocaPlano" / ("Empresa_" + digitos);
}

// Kept per database and company: a relation is only ever offered to the chart it was made for.
std::filesystem::path ArquivoRelacionamentoTrocaPlano(fw::Conexao& con,
                                                      const std::filesystem::path& pastaDados, int empresa,
                                                      int padrao) {
    // Company 3 and standard chart 7 give "3_7.xml" in the database's own folder.
    return pastaDados / PastaEmpresaTrocaPlano(con, empresa) / ("Banco_" + IdBancoTP(con.Url())) /
           fmt::format("{}_{}.xml", empresa, padrao);
}

std::filesystem::path TVornDPTrocaPlano::PastaEmpresa() {
    return PastaEmpresaTrocaPlano(GetSessao().GetConexao(), codigoEmpresa_);
}

std::filesystem::path TVornDPTrocaPlano::NomeArquivoRelacionamento() {
    return ArquivoRelacionamentoTrocaPlano(GetSessao().GetConexao(), fw::PegarPastaDados(), codigoEmpresa_,
                                           codigoPadrao_);
}

// Keeps the marker in step with the last swap: written when it failed, removed when it went
// through. An error while removing is ignored. The marker's folder must already exist, which
// saving the relation ensures.
void TVornDPTrocaPlano::MarcarFalhaRelacionamento(bool falhou) {
    const auto marca = MarcaFalhaTP(NomeArquivoRelacionamento());
    std::error_code erro;
    if (!falhou) {
        std::filesystem::remove(marca, erro);
        return;
    }
    std::ofstream(marca, std::ios::binary | std::ios::trunc)
        << "A troca de plano com este relacionamento falhou.";
}

// Copies the grid into plain rows so that the swap does not depend on the data set. The
// description loses its display indent here, and null new accounts and establishments leave the
// row's default. The cursor ends on the first row.
std::vector<LinhaRelacaoTP> TVornDPTrocaPlano::LinhasDaGrade() {
    std::vector<LinhaRelacaoTP> r;
    auto& ds = cdsPlanoEspec();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        LinhaRelacaoTP l;
        l.ContaCtb = ds.FieldByName("ContaCtb").AsInt64();
        l.TipoConta = ds.FieldByName("TipoConta").AsInteger();
        l.ClassifConta = ds.FieldByName("ClassifConta").AsString();
        l.DescrConta = fw::TrimLeft(ds.FieldByName("DescrConta").AsString());
        if (!ds.FieldByName("NovaContaCtb").IsNull())
            l.NovaContaCtb = ds.FieldByName("NovaContaCtb").AsInt64();
        if (!ds.FieldByName("CodigoEstab").IsNull())
            l.CodigoEstab = ds.FieldByName("CodigoEstab").AsInteger();
        l.TemRegistro =
            !ds.FieldByName("TemRegistro").IsNull() && ds.FieldByName("TemRegistro").AsInteger() == 1;
        r.push_back(std::move(l));
    }
    ds.First();
    return r;
}

// Returns true only when the swap was completed and kept. Unrelated accounts, inconsistencies and
// diagnostic mode all end in false, while an error in the swap is passed on to the caller.
bool TVornDPTrocaPlano::ExecutarTrocaPlano() {
    if (codigoEmpresa_ == 0) return false;
    auto linhas = LinhasDaGrade();
    // Clears what the previous run left, so its files cannot be delivered as results of this one.
    ultima_ = {};
    inconsistencias_.reset();
    diagnostico_.reset();
    if (std::any_of(linhas.begin(), linhas.end(),
                    [](const auto& l) { return l.TipoConta == 2 && !l.NovaContaCtb; })) {
        // None of the three answers goes on with the swap. "Sim" only stores the relation first,
        // and the run ends here in each case.
        const int r = fw::nMessageDlg("Existem contas que ainda precisam de relacionamento. Deseja salvar as "
                                      "configurações para continuar posteriormente?",
                                      fw::TipoDialogo::Confirmacao, {"Sim", "Não", "Cancelar"},
                                      "TrocaPlanoSemRelacionamento");
        if (r == 0) SalvarRelacionamento(NomeArquivoRelacionamento(), false);
        MsgTree(1, "Existem contas que ainda precisam de relacionamento: nada foi alterado.");
        return false;
    }
    // Saved before the swap, so the mapping is still on disk if it fails. This also creates the
    // folder the failure marker is written to.
    SalvarRelacionamento(NomeArquivoRelacionamento(), false);
    auto& progresso = Progresso();
    progresso.Iniciar(0, "Checando configurações...");
    auto& con = GetSessao().GetConexao();
    std::optional<DiagnosticoTrocaPlano> diagnostico;
    if (GetSessao().Config().LerBool("TrocaPlano", "GravarDiagnostico", false))
        diagnostico.emplace(con, PastaArquivosUsuario());
    try {
        // The vorn:: prefix is needed: without it the name would mean this method, not the free
        // function that does the conversion.
        ultima_ = vorn::ExecutarTrocaPlano(GetSessao(), codigoEmpresa_, codigoPadrao_, linhas, &progresso,
                                           diagnostico ? &*diagnostico : nullptr);
        // Inconsistencies count as a failure too, so the next opening warns about this relation.
        MarcarFalhaRelacionamento(!ultima_.inconsistencias.empty());
    } catch (...) {
        MarcarFalhaRelacionamento(true);
        // The dumps of a failed run are what the diagnostic mode is for; a failure to pack them must not
        // hide the swap's own error.
        if (diagnostico) try {
                FecharDiagnostico(*diagnostico);
            } catch (const std::exception&) {
            }
        // The inner handler has ended by now, so this passes on the swap's own exception and not
        // one from packing the diagnostic.
        throw;
    }
    Param("pTeveAlteracao").SetValue("0");
    if (!ultima_.inconsistencias.empty()) {
        // Must run before the attachment below, because it sets the path that Anexar receives.
        GravarInconsistencias(ultima_.inconsistencias);
        if (diagnostico) {
            diagnostico->Anexar(*inconsistencias_);
            FecharDiagnostico(*diagnostico);
        }
        return false;
    }
    // Diagnostic mode undoes even a swap without inconsistencies, so the success message and the
    // reload of the grid are skipped.
    if (diagnostico) {
        FecharDiagnostico(*diagnostico);
        return false;
    }
    fw::ControleCTB().LimparEmpresa(codigoEmpresa_);
    MsgTree(5, fmt::format("Troca de plano concluída: {} conta(s) convertida(s), {} conta(s) criada(s), {} "
                           "linha(s) de lançamento separada(s) por filial.",
                           ultima_.pares.size(), ultima_.criadas.size(), ultima_.linhasSeparadas));
    CarregarGrade();
    return true;
}

// Each entry starts with a line break, so "a" and "b" become an empty line followed by the two
// entries. The inner block closes the file before its path is published for delivery or packing.
void TVornDPTrocaPlano::GravarInconsistencias(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const auto& l : linhas)
        texto += "\r\n" + l;
    const auto arquivo = PastaArquivosUsuario() / "TrocaPlanoInconsistencias.txt";
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f << texto;
        if (!f) throw fw::ENError("Não foi possível gravar o arquivo TrocaPlanoInconsistencias.txt.");
    }
    inconsistencias_ = arquivo;
    // A job's file is a download named by its id: the browser is told its name, never the server's folder.
    const bool web = GetSessao().Servico<fw::JobAtual>().job != nullptr;
    // The returned node becomes the parent of the messages below, which groups the inconsistencies
    // under this heading.
    const int no =
        MsgTree(0, "Operação cancelada! Foram encontradas inconsistências... Verifique o arquivo de log: " +
                       (web ? arquivo.filename().string() : arquivo.string()));
    for (const auto& l : linhas)
        MsgTree(0, l, no);
}

// Fechar may give no file when there was nothing to record. The message then says so instead of
// naming an archive, and no file is delivered.
void TVornDPTrocaPlano::FecharDiagnostico(DiagnosticoTrocaPlano& diagnostico) {
    diagnostico_ = diagnostico.Fechar();
    const bool web = GetSessao().Servico<fw::JobAtual>().job != nullptr;
    std::string onde = "nenhum registro a gravar.";
    if (diagnostico_)
        onde = "arquivo " + (web ? diagnostico_->filename().string() : diagnostico_->string()) + ".";
    MsgTree(1,
            "Modo de diagnóstico: a troca de plano foi desfeita e nada foi gravado no banco. Diagnóstico: " +
                onde);
}

// In the web mode the job's own folder: another user's swap never writes over, nor serves, this one's files.
std::filesystem::path TVornDPTrocaPlano::PastaArquivosUsuario() {
    const auto& atual = GetSessao().Servico<fw::JobAtual>();
    return atual.job ? atual.pasta : fw::PegarDirTempUsuario();
}

// Uses only the file name of the stored relation and writes a copy to the user's folder. The
// stored relation offered on the next opening does not change.
std::filesystem::path TVornDPTrocaPlano::Salvarconfiguraes1Click() {
    const auto arquivo = PastaArquivosUsuario() / NomeArquivoRelacionamento().filename();
    SalvarRelacionamento(arquivo, false);
    return arquivo;
}

// Only the first button, "Sim", starts the process over. The flag is reset last, since running the
// process may post rows and raise it.
void TVornDPTrocaPlano::ReiniciarConfiguracoes() {
    if (fw::nMessageDlg("Deseja cancelar todas as configurações?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "TrocaPlanoReiniciar") != 0)
        return;
    Executar();
    Param("pTeveAlteracao").SetValue("0");
}

// Registers the class by name during static initialization. The declaration it reads is defined
// earlier in this same file, which guarantees that it is initialized first, so keep this object
// below it.
static const fw::RegistrarClasse<TVornDPTrocaPlano> regDPTrocaPlano{
    "TVornDPTrocaPlano", "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPTrocaPlano, "TVornDPTrocaPlano")};

} // namespace vorn
