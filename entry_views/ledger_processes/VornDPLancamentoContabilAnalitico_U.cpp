/*
 * Lets the user enter or edit the debits and credits of one accounting transaction in a working
 * grid and writes the result through a journal-entry module the class owns. A run empties the
 * grid, then copies a stored transaction into it or seeds one new row, and recomputes the totals.
 * Edits and deletion marks stay in the grid until saving, which checks balance and consistency,
 * replays the marked rows onto the module, applies them and runs the process again.
 * DepoisConfigurar must have created the module before a run or a save. FCarregando silences the
 * change handlers while code fills the grid.
 */
#include "entry_views/ledger_processes/VornDPLancamentoContabilAnalitico_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entry_views/ledger_processes/EscopoExclusaoConfirmada.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace vorn {
namespace {

// Used for both the process caption and its menu entry, so the two stay the same.
constexpr const char* kCaptionLctoAnalitico = "Lançamentos Contábeis - Analítico";

// The seven values the user edits, each with the copy of the value loaded.
constexpr const char* kEditaveisLctoAnalitico[] = {"CODIGOORIGLCTOCTB", "CODIGOLOTECTB", "CONTACTBDEB",
                                                   "CONTACTBCRED",      "CODIGOHISTCTB", "COMPLHIST",
                                                   "VALORLCTOCTB"};

// MarcarAlteracao finds the loaded copy of a value by adding ORIGINAL to the field name, so a
// field in kEditaveisLctoAnalitico needs both columns here. pTransCtb is text because it also
// shows "Nova..." for a transaction that has no number yet. The marks in marcaExclusao are the
// same ones nActExcluirExecute sets, and the cards use the same test as TotalizarCards: an account
// above zero puts the row's value on that side.
const fw::DeclaracaoProcesso kDeclDPLancamentoContabilAnalitico{
    .caption = kCaptionLctoAnalitico,
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .visivel = false},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true, .visivel = false},
         {.alias = "pMovimento",
          .caption = "Movimento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Inserção=0;Edição=1"},
         {.alias = "pTransCtb",
          .caption = "Transação",
          .tipo = fw::TipoItemParam::Texto,
          .regras = {.habilitado = "IGUAL (PMOVIMENTO, 1)", .requerido = "IGUAL (PMOVIMENTO, 1)"}},
         {.alias = "pTeveAlteracao", .tipo = fw::TipoItemParam::Texto, .visivel = false, .salvar = false}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CODIGOEMPRESA", .dicionario = "CODIGOEMPRESA"},
               {.nome = "CODIGOESTAB", .dicionario = "CODIGOESTAB"},
               {.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date, .caption = "Data Lançamento"},
               {.nome = "CHAVELCTOCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Chave"},
               {.nome = "CODIGOORIGLCTOCTBORIGINAL", .tipo = fw::TipoCampo::String, .tamanho = 4},
               {.nome = "CODIGOORIGLCTOCTB",
                .tipo = fw::TipoCampo::String,
                .tamanho = 4,
                .caption = "Origem"},
               {.nome = "DESCRORIGLCTOCTB",
                .tipo = fw::TipoCampo::String,
                .tamanho = 200,
                .caption = "Descrição Origem"},
               {.nome = "CODIGOLOTECTBORIGINAL", .tipo = fw::TipoCampo::Integer},
               {.nome = "CODIGOLOTECTB", .tipo = fw::TipoCampo::Integer, .caption = "Lote"},
               {.nome = "DESCRLOTECTB",
                .tipo = fw::TipoCampo::String,
                .tamanho = 200,
                .caption = "Descrição Lote"},
               {.nome = "CONTACTBDEBORIGINAL", .tipo = fw::TipoCampo::Largeint},
               {.nome = "CONTACTBDEB", .tipo = fw::TipoCampo::Largeint, .caption = "Debite"},
               {.nome = "CONTACTBCREDORIGINAL", .tipo = fw::TipoCampo::Largeint},
               {.nome = "CONTACTBCRED", .tipo = fw::TipoCampo::Largeint, .caption = "Credite"},
               {.nome = "CODIGOHISTCTBORIGINAL", .tipo = fw::TipoCampo::Integer},
               {.nome = "CODIGOHISTCTB", .tipo = fw::TipoCampo::Integer, .caption = "Histórico"},
               {.nome = "COMPLHIST", .tipo = fw::TipoCampo::String, .tamanho = 200, .caption = "Complemento"},
               {.nome = "VALORLCTOCTBORIGINAL", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 18, .escala = 2},
               {.nome = "VALORLCTOCTB",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Valor",
                .formato = "#,##0.00"},
               {.nome = "TRANSCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Transação"},
               {.nome = "MODIFICADO", .tipo = fw::TipoCampo::Integer},
               {.nome = "EXCLUIDO", .tipo = fw::TipoCampo::Integer},
               {.nome = "STYLE", .tipo = fw::TipoCampo::Smallint},
               {.nome = "NUMERODCTO",
                .tipo = fw::TipoCampo::String,
                .tamanho = 20,
                .caption = "Número Documento"},
               {.nome = "COMPLHISTORIGINAL", .tipo = fw::TipoCampo::String, .tamanho = 200},
               {.nome = "DESCRICAOHISTORICORESULT",
                .tipo = fw::TipoCampo::String,
                .tamanho = 400,
                .caption = "Descrição"}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "nActSalvar",
                                        .acaoExcluir = "nActExcluir",
                                        .acaoExcluirTodas = "nActExcluirTodos",
                                        .marcaExclusao = "EXCLUIDO=1;STYLE=3",
                                        .inserir = true,
                                        .campoEstilo = "STYLE"},
          .cartoes = {{.nome = "WidgetDebito",
                       .titulo = "Débito",
                       .expressao = "IF( MAIORQUE( CONTACTBDEB,0), VALORLCTOCTB,0)",
                       .corPositivo = "blue"},
                      {.nome = "WidgetCredito",
                       .titulo = "Crédito",
                       .expressao = "IF( MAIORQUE( CONTACTBCRED, 0), VALORLCTOCTB,0)",
                       .corPositivo = "red"},
                      {.nome = "WidgetDiferenca",
                       .titulo = "Diferença",
                       .expressao = "SUBTRAIR ( IF( MAIORQUE( CONTACTBDEB,0), VALORLCTOCTB,0) ,IF( "
                                    "MAIORQUE( CONTACTBCRED, 0), VALORLCTOCTB,0))"}}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "02 Movimentos",
               .caption = kCaptionLctoAnalitico,
               .ordem = 1,
               .acaoPai = "actTVornDMLctoCtb",
               .atalho = "Shift+Ctrl+A"}},
};

// Accepts a number only when it fills the whole trimmed text: " 42 " gives 42, while "12a",
// "Nova..." and a value too large for 64 bits give nullopt. Callers can therefore tell "no number"
// from a real zero.
std::optional<std::int64_t> NumeroLctoAnalitico(const std::string& texto) {
    const auto t = fw::Trim(texto);
    std::int64_t n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) return std::nullopt;
    return n;
}

// Null reads as 0, so the "> 0" tests in this unit treat an empty code and a zero code alike, as
// not filled in.
std::int64_t InteiroLctoAnalitico(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// Null counts as a zero amount, so a row without a value adds nothing to the totals and does not
// overwrite a stored value on saving.
fw::Decimal ValorLctoAnalitico(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Decimal() : campo.AsDecimal();
}

// Trimming here lets the save compare origins without regard to surrounding blanks, and makes a
// blank field count as empty.
std::string TextoLctoAnalitico(const fw::TnField& campo) {
    return campo.IsNull() ? std::string() : fw::Trim(campo.AsString());
}

} // namespace

// Publishes the two operations under the names the web side calls. The totals take no input, so
// that handler ignores its arguments; the other passes on the text found in AParams.
TVornDPLancamentoContabilAnalitico::TVornDPLancamentoContabilAnalitico(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPLancamentoContabilAnalitico) {
    RegistrarMetodo("TotalizarCards", [this](const nlohmann::json&) { return TotalizarCards(); });
    RegistrarMetodo("UsaOrigemLctoCtbAjax", [this](const nlohmann::json& args) {
        return UsaOrigemLctoCtbAjax(fw::web::ArgumentoJson<std::string>(args, "AParams").value_or(""));
    });
}

TVornDPLancamentoContabilAnalitico::~TVornDPLancamentoContabilAnalitico() = default;

std::string TVornDPLancamentoContabilAnalitico::GetFormClass() const {
    return "TnFrmPowerParamcxGridCloseTab";
}

// The name must match the result declared in kDeclDPLancamentoContabilAnalitico.
fw::TnClientDataSet& TVornDPLancamentoContabilAnalitico::Grade() {
    return Resultado("nClientDataSet");
}

// Raises a clear error instead of dereferencing null when called before DepoisConfigurar has
// created the module or after DataModuleDestroy has released it.
TVornDMLctoCtb& TVornDPLancamentoContabilAnalitico::DMLctoCtb() {
    if (!FDMLctoCtb) throw fw::ENError("O módulo de lançamentos da tela analítica não foi criado.");
    return *FDMLctoCtb;
}

// The parameter wins; when it is zero or not a number, the company selected in the session is
// used. The result is 0 when neither gives one, which callers must read as "no company".
int TVornDPLancamentoContabilAnalitico::CodigoEmpresa() {
    const auto n = NumeroLctoAnalitico(Param("pCodigoEmpresa").GetAsString()).value_or(0);
    if (n != 0) return static_cast<int>(n);
    const auto v = GetSessao().Selecao().GetParam("CodigoEmpresa");
    return v.IsNull() ? 0 : static_cast<int>(v.AsInt64());
}

// Follows the same order as CodigoEmpresa: parameter first, then the session's selection, then 0.
int TVornDPLancamentoContabilAnalitico::CodigoEstab() {
    const auto n = NumeroLctoAnalitico(Param("pCodigoEstab").GetAsString()).value_or(0);
    if (n != 0) return static_cast<int>(n);
    const auto v = GetSessao().Selecao().GetParam("CodigoEstab");
    return v.IsNull() ? 0 : static_cast<int>(v.AsInt64());
}

// Returns 0 for anything that is not a number, including the "Nova..." that PrepararNovaTransacao
// puts there. The save takes that 0 as the sign to draw a new transaction number.
std::int64_t TVornDPLancamentoContabilAnalitico::TransCtb() {
    return NumeroLctoAnalitico(Param("pTransCtb").GetAsString()).value_or(0);
}

void TVornDPLancamentoContabilAnalitico::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The class name is resolved at run time, so the created object must be checked by cast before
    // use. FDMLctoCtbPtr owns it; FDMLctoCtb is a typed view of the same object and must not
    // outlive it.
    FDMLctoCtbPtr = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    FDMLctoCtb = dynamic_cast<TVornDMLctoCtb*>(FDMLctoCtbPtr.get());
    if (!FDMLctoCtb)
        throw fw::ENError(fmt::format("A classe {} não é um módulo de lançamentos contábeis.",
                                      fw::PegarNomeClasseLctoCtb(true)));
    FDMLctoCtb->SetModoAnalitico(true);
    // Both the entries and their managerial lines hold their changes in memory until
    // nActSalvarExecute applies them. Without this they could not be written together in one
    // transaction there.
    FDMLctoCtb->SetApplyUpdatesManual(true);
    FDMLctoCtb->GetDMLctoGer().SetApplyUpdatesManual(true);

    auto& grade = Grade();
    for (const char* campo : {"CHAVELCTOCTB", "TRANSCTB", "DESCRORIGLCTOCTB", "DESCRLOTECTB"})
        grade.FieldByName(campo).SetReadOnly(true);
    // These columns carry the loaded values and markers that the code needs but the user does not
    // edit directly.
    for (const char* campo :
         {"CODIGOEMPRESA", "CODIGOORIGLCTOCTBORIGINAL", "CODIGOLOTECTBORIGINAL", "CONTACTBDEBORIGINAL",
          "CONTACTBCREDORIGINAL", "CODIGOHISTCTBORIGINAL", "VALORLCTOCTBORIGINAL", "TRANSCTB", "MODIFICADO",
          "EXCLUIDO", "STYLE", "COMPLHISTORIGINAL", "COMPLHIST"})
        grade.FieldByName(campo).SetVisible(false);
    // The company's configuration decides which columns accept typing. The origin's description
    // stays closed in either case, because the second half of the condition is true for it
    // whatever the configuration says.
    auto& config = FDMLctoCtb->ConfigEmpresaLctoCtb();
    for (const char* campo : {"CODIGOORIGLCTOCTB", "DESCRORIGLCTOCTB"})
        grade.FieldByName(campo).SetReadOnly(!config.GetUsaOrigemLctoCtb() ||
                                             std::string_view(campo) == "DESCRORIGLCTOCTB");
    grade.FieldByName("CODIGOLOTECTB").SetReadOnly(!config.GetUsaLote());
    grade.FieldByName("NUMERODCTO").SetReadOnly(!config.GetUsaNumeroDcto());
    // A row whose editable values all equal the loaded ones is unchanged again.
    for (const char* campo : kEditaveisLctoAnalitico)
        fw::DepoisDaAlteracao(grade.FieldByName(campo), [this] { MarcarAlteracao(); });

    // Both parameters are required but hidden, so the user could not fill them in; the session's
    // selection is copied in when it has one.
    if (Param("pCodigoEmpresa").Vazio() && CodigoEmpresa() != 0)
        Param("pCodigoEmpresa").SetValue(std::to_string(CodigoEmpresa()));
    if (Param("pCodigoEstab").Vazio() && CodigoEstab() != 0)
        Param("pCodigoEstab").SetValue(std::to_string(CodigoEstab()));

    // The inherited save and cancel actions may be absent, hence the tests. Where they exist they
    // are redirected, so they do the same as the actions added below.
    if (auto* salvar = FindAction("ActSalvarProcesso"))
        salvar->SetOnExecute([this](fw::TnAction&) { nActSalvarExecute(); });
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) { nActCancelarAlteracao(); });
    AddAction("nActExcluirTodos", "Excluir Transação", [this](fw::TnAction&) { nActExcluirTodosExecute(); });
    AddAction("nActSalvar", "Salvar", [this](fw::TnAction&) { nActSalvarExecute(); });
    AddAction("nActExcluir", "Excluir", [this](fw::TnAction&) { nActExcluirExecute(); });
}

// The typed pointer is cleared before its owner frees the module, so DMLctoCtb() raises an error
// afterwards instead of returning a dangling reference.
void TVornDPLancamentoContabilAnalitico::DataModuleDestroy() {
    TnDMPowerParam::DataModuleDestroy();
    FDMLctoCtb = nullptr;
    FDMLctoCtbPtr.reset();
}

// Runs after a change to any of the seven editable fields and recomputes the row's marker from
// scratch. It compares all seven because one field returning to its loaded value says nothing
// about the others: with value and debit account both changed, restoring the value must leave the
// row marked.
void TVornDPLancamentoContabilAnalitico::MarcarAlteracao() {
    // Loading writes a value before its loaded copy, so a comparison at that moment would mark an
    // untouched row as changed.
    if (FCarregando) return;
    auto& grade = Grade();
    if (!grade.EmEdicao()) return;
    bool mudou = false;
    for (const char* campo : kEditaveisLctoAnalitico) {
        const auto original = std::string(campo) + "ORIGINAL";
        const auto atual = grade.FieldByName(campo).Value();
        const auto carregado = grade.FieldByName(original).Value();
        if (!(atual == carregado)) mudou = true;
    }
    // This also overwrites the 2 of a new row. The seeded row has an origin but no loaded copy of
    // it, so its first edit turns 2 into 1; the save therefore recognises new rows by their zero
    // key as well as by the marker.
    grade.FieldByName("STYLE").SetValue(fw::Variant(mudou ? 1 : 0));
}

// Empties the grid and the module first, so nothing of an earlier run is left in either. FNovoLcto
// sends the run to the loading branch even though pMovimento may still say insertion, which shows
// the transaction just saved.
void TVornDPLancamentoContabilAnalitico::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& grade = Grade();
    grade.EmptyDataSet();
    auto& lcto = DMLctoCtb().CDS();
    if (lcto.Active()) lcto.EmptyDataSet();
    if (fw::Trim(Param("pMovimento").GetAsString()) == "1" || FNovoLcto)
        CarregarTransacao();
    else
        PrepararNovaTransacao();
    TotalizarCards();
}

// Copies each entry of the transaction into the grid, filling the editable value and its loaded
// copy from the same source field, so that every row starts out equal to its copy and unmarked.
void TVornDPLancamentoContabilAnalitico::CarregarTransacao() {
    // After new entries were saved, the parameters are rewritten to edit mode with the number just
    // used, so that TransCtb() returns it and a second save extends the same transaction instead
    // of drawing another number.
    if (FNovoLcto) {
        Param("pMovimento").SetValue("1");
        Param("pTransCtb").SetValue(std::to_string(FNovaTransCtb));
    }
    const auto transacao = FNovoLcto ? FNovaTransCtb : TransCtb();
    auto& dm = DMLctoCtb();
    dm.FetchRegistros("CODIGOEMPRESA = :pEmpresa and TRANSCTB = :pTransCtb", "CHAVELCTOCTB",
                      {fw::Variant(CodigoEmpresa()), fw::Variant(static_cast<long long>(transacao))});
    auto& lcto = dm.CDS();
    auto& grade = Grade();
    FCarregando = true;
    // Restores the flag and the controls on every way out, exceptions included. Left set,
    // FCarregando would make MarcarAlteracao ignore the user's later edits.
    struct Fim {
        bool& f;
        fw::TnClientDataSet& g;
        ~Fim() {
            f = false;
            g.EnableControls();
        }
    } fim{FCarregando, grade};
    grade.DisableControls();
    for (lcto.First(); !lcto.Eof(); lcto.Next()) {
        grade.Append();
        const auto copiar = [&](const char* destino, const char* origem) {
            // The screen fills fields the user may not type in.
            if (const auto* f = lcto.FindField(origem))
                fw::GravarAutomatico(grade.FieldByName(destino), f->Value());
        };
        for (const char* campo :
             {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOCTB", "CHAVELCTOCTB", "TRANSCTB", "NUMERODCTO"})
            copiar(campo, campo);
        copiar("CODIGOORIGLCTOCTB", "CODIGOORIGLCTOCTB");
        copiar("CODIGOORIGLCTOCTBORIGINAL", "CODIGOORIGLCTOCTB");
        copiar("DESCRORIGLCTOCTB", "DESCRORIGLCTOCTB");
        // The entry module's rows carry the origin's code only: its description comes from its table.
        if (grade.FieldByName("DESCRORIGLCTOCTB").IsNull() && !lcto.FieldByName("CODIGOORIGLCTOCTB").IsNull())
            fw::GravarAutomatico(grade.FieldByName("DESCRORIGLCTOCTB"),
                                 GetSessao().SQL().PegarValorCampo(
                                     "ORIGEMLCTOCTB", "DESCRORIGLCTOCTB", "CODIGOORIGLCTOCTB = :pOrigem",
                                     {fw::Variant(lcto.FieldByName("CODIGOORIGLCTOCTB").AsString())}));
        // A batch of zero is left null in both the value and its copy, so the cell shows empty and
        // still compares as unchanged. The accounts below follow the same rule.
        if (InteiroLctoAnalitico(lcto.FieldByName("CODIGOLOTECTB")) > 0) {
            copiar("CODIGOLOTECTB", "CODIGOLOTECTB");
            copiar("CODIGOLOTECTBORIGINAL", "CODIGOLOTECTB");
            copiar("DESCRLOTECTB", "DESCRLOTECTB");
        }
        if (InteiroLctoAnalitico(lcto.FieldByName("CONTACTBDEB")) > 0) {
            copiar("CONTACTBDEB", "CONTACTBDEB");
            copiar("CONTACTBDEBORIGINAL", "CONTACTBDEB");
        }
        if (InteiroLctoAnalitico(lcto.FieldByName("CONTACTBCRED")) > 0) {
            copiar("CONTACTBCRED", "CONTACTBCRED");
            copiar("CONTACTBCREDORIGINAL", "CONTACTBCRED");
        }
        // Tests for null rather than for a positive code, so an entry with history code 0 still
        // brings its complement and its composed description.
        if (!lcto.FieldByName("CODIGOHISTCTB").IsNull()) {
            copiar("CODIGOHISTCTB", "CODIGOHISTCTB");
            copiar("CODIGOHISTCTBORIGINAL", "CODIGOHISTCTB");
            copiar("COMPLHIST", "COMPLHIST");
            copiar("COMPLHISTORIGINAL", "COMPLHIST");
            const auto descricao =
                GetSessao().SQL().PegarValorCampo("HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pHist",
                                                  {fw::Variant(lcto.FieldByName("CODIGOHISTCTB").AsInt64())});
            // The shown description is composed from the history's standard text and the entry's
            // complement; a history not found in the table leaves just the complement to compose
            // from.
            grade.FieldByName("DESCRICAOHISTORICORESULT")
                .SetValue(
                    fw::Variant(fw::MontarHist(descricao.IsNull() ? std::string() : descricao.AsString(),
                                               TextoLctoAnalitico(lcto.FieldByName("COMPLHIST")))));
        }
        if (ValorLctoAnalitico(lcto.FieldByName("VALORLCTOCTB")) > fw::Decimal()) {
            copiar("VALORLCTOCTB", "VALORLCTOCTB");
            copiar("VALORLCTOCTBORIGINAL", "VALORLCTOCTB");
        }
        for (const char* marca : {"MODIFICADO", "EXCLUIDO", "STYLE"})
            grade.FieldByName(marca).SetValue(fw::Variant(0));
        grade.Post();
    }
    // Makes the copied rows the grid's starting state, so that loading them does not count as
    // changes by the user.
    grade.MergeChangeLog();
    grade.First();
}

// Seeds one row with the company, establishment and default origin. Its CHAVELCTOCTB stays null,
// which reads as 0 and later tells the save to append it.
void TVornDPLancamentoContabilAnalitico::PrepararNovaTransacao() {
    Param("pTransCtb").SetValue("Nova...");
    auto& grade = Grade();
    // The origin is one of the watched fields; without the flag, filling it would trigger
    // MarcarAlteracao and replace the marker 2.
    FCarregando = true;
    grade.Append();
    fw::GravarAutomatico(grade.FieldByName("STYLE"), fw::Variant(2));
    fw::GravarAutomatico(grade.FieldByName("CODIGOEMPRESA"), fw::Variant(CodigoEmpresa()));
    fw::GravarAutomatico(grade.FieldByName("CODIGOESTAB"), fw::Variant(CodigoEstab()));
    fw::GravarAutomatico(grade.FieldByName("CODIGOORIGLCTOCTB"), fw::Variant("CB"));
    fw::GravarAutomatico(grade.FieldByName("DESCRORIGLCTOCTB"), fw::Variant("Contabilidade"));
    grade.Post();
    FCarregando = false;
    grade.MergeChangeLog();
}

// Sums each side over the whole grid and leaves the result in FTotalizador, where Totalizador()
// and the save read it; the JSON stays an empty object unless an error occurs. For example, a
// debit row of 100.00 and a credit row of 60.00 leave a difference of 40.00.
nlohmann::json TVornDPLancamentoContabilAnalitico::TotalizarCards(const std::string&) {
    auto resultado = nlohmann::json::object();
    try {
        // The method runs after each load and before each save, so the sums must start from zero
        // every time.
        FTotalizador = {};
        auto& grade = Grade();
        if (grade.Active()) {
            grade.ForEach([this](fw::TnClientDataSet& g) {
                const auto valor = ValorLctoAnalitico(g.FieldByName("VALORLCTOCTB"));
                // The two tests are independent: a row with both accounts adds its value to both
                // sides and so cannot unbalance the transaction.
                if (InteiroLctoAnalitico(g.FieldByName("CONTACTBDEB")) > 0)
                    FTotalizador.Debito = FTotalizador.Debito + valor;
                if (InteiroLctoAnalitico(g.FieldByName("CONTACTBCRED")) > 0)
                    FTotalizador.Credito = FTotalizador.Credito + valor;
            });
            grade.First();
        }
        FTotalizador.Diferenca = FTotalizador.Debito - FTotalizador.Credito;
        FTotalizador.PossuiDiferenca = !FTotalizador.Diferenca.IsZero();
    } catch (const std::exception& e) {
        resultado["Erro"] = e.what();
    }
    return resultado;
}

// Tells the web form which optional fields the given company uses. Text that is not a number, or a
// company with no configuration row, gives the zeros set up front and no error.
nlohmann::json TVornDPLancamentoContabilAnalitico::UsaOrigemLctoCtbAjax(const std::string& params) {
    nlohmann::json resultado{{"UsaOrigemLctoCtb", 0}, {"UsaLote", 0}, {"UsaNumeroDcto", 0}};
    try {
        const auto empresa = NumeroLctoAnalitico(params);
        if (!empresa) return resultado;
        // Read on the user's behalf: only a company the user sees.
        GetSessao().ExigirEmpresa(*empresa);
        const auto rs =
            fw::ExecutarSQLRO(GetSessao().GetConexao(),
                              "SELECT INFORMAORIGEMLCTOCTB, UTILLOTE, NUMERODCTO FROM CFGEMPRESACTB "
                              "WHERE CODIGOEMPRESA = :pEmpresa",
                              {fw::Variant(static_cast<long long>(*empresa))});
        if (!rs->Linhas().empty()) {
            const auto& r = rs->Linhas().front();
            // A null option counts as switched off. The three positions read below must follow the
            // column order of the SELECT.
            const auto valor = [](const fw::Variant& v) {
                return v.IsNull() ? std::string("0") : v.AsString();
            };
            resultado["UsaOrigemLctoCtb"] = valor(r[0]);
            resultado["UsaLote"] = valor(r[1]);
            resultado["UsaNumeroDcto"] = valor(r[2]);
        }
    } catch (const std::exception& e) {
        resultado["Erro"] = e.what();
    }
    return resultado;
}

void TVornDPLancamentoContabilAnalitico::nActExcluirExecute() {
    // The web grid marks the rows it sends itself.
    if (fw::EhHttpExe()) return;
    auto& grade = Grade();
    // An empty grid has no current row to edit.
    if (grade.IsEmpty()) return;
    grade.Edit();
    // The row is marked, not removed, so that the save can still find its key and cancelling can
    // bring it back.
    grade.FieldByName("EXCLUIDO").SetValue(fw::Variant(1));
    grade.FieldByName("STYLE").SetValue(fw::Variant(3));
    grade.Post();
}

// Marks every row for deletion without touching the database; the entries go when the user saves.
void TVornDPLancamentoContabilAnalitico::nActExcluirTodosExecute() {
    auto& grade = Grade();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        grade.Edit();
        grade.FieldByName("STYLE").SetValue(fw::Variant(3));
        grade.FieldByName("EXCLUIDO").SetValue(fw::Variant(1));
        grade.Post();
    }
    grade.First();
}

// Runs the process again, which empties the grid and refills it, dropping unsaved edits and marks.
void TVornDPLancamentoContabilAnalitico::nActCancelarAlteracao() {
    Executar();
}

// Validates the grid, replays its marked rows onto the module in memory, then applies everything
// in one transaction and reloads. Until the apply step the database has received no entry, so a
// refusal in any row only has to undo the module's memory.
void TVornDPLancamentoContabilAnalitico::nActSalvarExecute() {
    auto& grade = Grade();
    // A row still being typed must be posted first, or its last values would be missing from the
    // totals and the checks.
    if (grade.EmEdicao()) grade.Post();
    TotalizarCards();
    if (FTotalizador.PossuiDiferenca)
        throw fw::ENError("Lançamentos possuem diferença entre Crédito e Débito.");

    // Every row of one transaction shares its batch, origin and date: checked before anything is touched.
    struct Base {
        std::int64_t lote = 0;
        std::string origem;
        fw::Variant data;
    };
    // A row that leaves batch or origin empty (a company that uses neither closes them) takes the others'.
    std::optional<Base> base;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const Base linha{InteiroLctoAnalitico(grade.FieldByName("CODIGOLOTECTB")),
                         TextoLctoAnalitico(grade.FieldByName("CODIGOORIGLCTOCTB")),
                         grade.FieldByName("DATALCTOCTB").Value()};
        if (!base) {
            base = linha;
            continue;
        }
        // The gaps must be filled before the comparison. With batches 0, 5, 5 the base becomes 5
        // at the second row and all pass; with 5, 0, 7 the third row is refused. The date has no
        // such allowance and is compared on each row.
        if (base->lote == 0) base->lote = linha.lote;
        if (base->origem.empty()) base->origem = linha.origem;
        if ((linha.lote != 0 && linha.lote != base->lote) ||
            (!linha.origem.empty() && linha.origem != base->origem) || !(linha.data == base->data))
            throw fw::ENError("Dados Filial, Lote, Origem ou Data Lançamento inconsistentes.");
    }

    auto& sessao = GetSessao();
    auto& dm = DMLctoCtb();
    auto& lcto = dm.CDS();
    auto& ger = dm.GetDMLctoGer();
    const auto empresa = CodigoEmpresa();
    const auto estab = CodigoEstab();
    const auto existente = TransCtb();
    // An existing transaction keeps its number; a new one, where TransCtb() gave 0, takes the
    // company's next.
    const std::int64_t transacao =
        existente != 0 ? existente : fw::PegarProximaTransacao(sessao.GetConexao(), empresa);
    bool acrescentou = false;
    try {
        // Loads the stored entries again, so that grid rows can be matched to them by key and
        // changes are made on the rows as they stand now.
        dm.FetchRegistros("CODIGOEMPRESA = :pEmpresa and TRANSCTB = :pTransCtb", {},
                          {fw::Variant(empresa), fw::Variant(static_cast<long long>(transacao))});
        // Key 0 belongs to a row not yet saved and must never match a stored entry.
        const auto achar = [&](std::int64_t chave) {
            return chave != 0 &&
                   lcto.Locate("CODIGOEMPRESA;CHAVELCTOCTB",
                               {fw::Variant(empresa), fw::Variant(static_cast<long long>(chave))});
        };
        const auto gravar = [&lcto](const char* campo, const fw::Variant& v) {
            lcto.FieldByName(campo).SetValue(v);
        };
        // Values the grid leaves empty or at zero keep the stored ones.
        const auto copiarValores = [&](bool novo) {
            // Origin, document number and batch only where the company's configuration opens them.
            for (const char* campo : {"CODIGOORIGLCTOCTB", "NUMERODCTO"})
                if (!TextoLctoAnalitico(grade.FieldByName(campo)).empty() &&
                    !lcto.FieldByName(campo).ReadOnly())
                    gravar(campo, fw::Variant(TextoLctoAnalitico(grade.FieldByName(campo))));
            // The positive test keeps a batch the grid left empty from erasing the stored one, and
            // the read-only test respects the company's configuration a second time, at the
            // module.
            if (InteiroLctoAnalitico(grade.FieldByName("CODIGOLOTECTB")) > 0 &&
                !lcto.FieldByName("CODIGOLOTECTB").ReadOnly())
                gravar("CODIGOLOTECTB", grade.FieldByName("CODIGOLOTECTB").Value());
            for (const char* campo : {"CONTACTBDEB", "CONTACTBCRED"})
                if (InteiroLctoAnalitico(grade.FieldByName(campo)) > 0)
                    gravar(campo, grade.FieldByName(campo).Value());
            if (ValorLctoAnalitico(grade.FieldByName("VALORLCTOCTB")) > fw::Decimal())
                gravar("VALORLCTOCTB", grade.FieldByName("VALORLCTOCTB").Value());
            const auto& hist = grade.FieldByName("CODIGOHISTCTB");
            // A new entry accepts any history code that is not null, 0 included, while an existing
            // one changes its history only for a positive code. The complement goes along with the
            // code, so a changed row without a history code keeps its stored complement too.
            if (novo ? !hist.IsNull() : InteiroLctoAnalitico(hist) > 0) {
                gravar("CODIGOHISTCTB", hist.Value());
                gravar("COMPLHIST", grade.FieldByName("COMPLHIST").Value());
            }
        };
        // Created at the first deletion and kept for the rest of the loop; an exception also ends
        // it, since the optional is destroyed on the way out.
        std::optional<EscopoExclusaoConfirmada> exclusao;
        for (grade.First(); !grade.Eof(); grade.Next()) {
            VerificarCancelamento();
            const auto estilo = InteiroLctoAnalitico(grade.FieldByName("STYLE"));
            const auto chave = InteiroLctoAnalitico(grade.FieldByName("CHAVELCTOCTB"));
            if (estilo == 1 && chave != 0) {
                // The entry may have been removed since the grid was loaded; such a row is
                // skipped, not inserted again.
                if (!achar(chave)) continue;
                lcto.Edit();
                copiarValores(false);
                lcto.Post();
            } else if (estilo == 2 || chave == 0) {
                // A zero key leads here whatever the marker, because editing a new row replaces
                // its 2. Marker 3 means the row was deleted before it was ever saved, so there is
                // nothing to write, and a row whose key is already stored must not be added twice.
                if (estilo == 3 || achar(chave)) continue;
                lcto.Append();
                // The company, establishment, date and transaction are set here because
                // copiarValores does not carry them.
                gravar("CODIGOEMPRESA", fw::Variant(empresa));
                gravar("CODIGOESTAB", fw::Variant(estab));
                gravar("DATALCTOCTB", grade.FieldByName("DATALCTOCTB").Value());
                gravar("TRANSCTB", fw::Variant(static_cast<long long>(transacao)));
                copiarValores(true);
                lcto.Post();
                acrescentou = true;
            } else if (estilo == 3) {
                // An entry already gone needs no deletion, so the loop moves on.
                if (!achar(chave)) continue;
                // The user chose these rows: the module does not ask again for each.
                if (!exclusao) exclusao.emplace(sessao);
                lcto.Delete();
            }
        }
        // Ends the deletion scope as soon as the rows are done, before anything is applied.
        exclusao.reset();
        fw::ResultadoAplicacao resultadoLcto;
        fw::ResultadoAplicacao resultadoGer;
        {
            // Entries go before their managerial lines, and a failure in either leaves this block
            // before Confirmar, so neither is kept.
            fw::Transacao bd(sessao.GetConexao());
            resultadoLcto = dm.Provider().Aplicar(lcto, 0);
            if (ger.CDS().Active()) resultadoGer = ger.Provider().Aplicar(ger.CDS(), 0);
            bd.Confirmar();
        }
        // The module's rows are marked as applied only after the commit. Done earlier, a failed
        // commit would leave the module treating unwritten rows as saved.
        fw::TnDataSetProvider::MarcarAplicados(lcto, resultadoLcto);
        if (ger.CDS().Active()) fw::TnDataSetProvider::MarcarAplicados(ger.CDS(), resultadoGer);
    } catch (const fw::EAbort&) {
        // The open edit is cancelled before the pending changes are dropped. The Active test
        // covers a failure that came before the entries were loaded. The abort is then passed on
        // as it is, without the message that other errors receive.
        if (lcto.EmEdicao()) lcto.Cancel();
        if (lcto.Active()) lcto.CancelUpdates();
        throw;
    } catch (const std::exception& e) {
        // Nothing was written: the grid keeps the user's rows and marks for another try, and stays on the
        // row whose field was refused.
        if (lcto.EmEdicao()) lcto.Cancel();
        if (lcto.Active()) lcto.CancelUpdates();
        const auto mensagem = fmt::format("Alguns registros não puderam ser salvos: {}", e.what());
        // The field error is raised again as the same type, with its field name, so the caller can
        // still point to the refused field; a plain ENError would lose it.
        if (const auto* campo = dynamic_cast<const fw::EnField*>(&e))
            throw fw::EnField(campo->Campo(), mensagem);
        throw fw::ENError(mensagem);
    }
    // Set before Executar, because the run reads both fields to decide what to load. If only
    // changes or deletions were made, the parameters already name the transaction. The reload
    // brings in the keys of new entries and fresh loaded copies.
    FNovaTransCtb = transacao;
    if (acrescentou) FNovoLcto = true;
    Executar();
}

// Registers the class by name during static initialisation. It reads the declaration object, so it
// must stay below it in this unit: statics of one unit are initialised in the order they are
// defined.
static const fw::RegistrarClasse<TVornDPLancamentoContabilAnalitico> regDPLancamentoContabilAnalitico{
    "TVornDPLancamentoContabilAnalitico", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLancamentoContabilAnalitico, "TVornDPLancamentoContabilAnalitico")};

} // namespace vorn
