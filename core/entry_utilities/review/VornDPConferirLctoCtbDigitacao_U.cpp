/*
 * Lists the accounting entries one user typed in a time window, for checking on screen or on
 * paper. ValidarDado turns the parameters into fields, CarregarDados reads one row per entry side
 * and cost-centre line, and ProcessarMovimento spreads those rows over four linked results:
 * entries, splits, split totals and account totals. The totals also go to a small read-only
 * parameter panel. The search, sort, open and print actions then work on the filled results, so
 * they depend on a finished run. Class registration at the end makes the process and its actions
 * known by name.
 */
#include "core/entry_utilities/review/VornDPConferirLctoCtbDigitacao_U.h"

#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseConferirLcto = "TVornDPConferirLctoCtbDigitacao";
// These five names tie the declaration to the code: each is declared as a result in
// kDeclConferirLcto and looked up again through Resultado(), so a name must stay the same in both
// uses.
constexpr const char* kConfLctoConferirLcto = "cdsConfLcto";
constexpr const char* kConfLctoGerConferirLcto = "cdsConfLctoGer";
constexpr const char* kTotalLctoGerConferirLcto = "cdsTotalLctoGer";
constexpr const char* kTotalLctoConferirLcto = "cdsTotalLcto";
constexpr const char* kAuditoriaConferirLcto = "cdsAuditoria";
// The balance engine is created and destroyed by this class name together with the tag below it.
// Both calls must use the same pair, or the instance created for the run would not be the one
// destroyed.
constexpr const char* kMotorSaldoConferirLcto = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagSaldoConferirLcto = "SaldoCtb";
constexpr const char* kAuditoriaClasseConferirLcto = "TVornDPAuditoriaContabil";
constexpr const char* kTagAuditoriaConferirLcto = "AuditoriaLctoDig";
// The audit's checks the review runs over the typed entries, as the audit's list takes them; none for now.
constexpr std::string_view kCodigosAuditoriaConferirLcto = "";
// Passed along when an entry is opened from the list, so that the opening is tied to this review.
constexpr const char* kTagLctoConferirLcto = "ConferirLctoDig";
// Tag of the maintenance screen opened from a finding; AbrirAuditoria uses it both to create the
// screen and to destroy it.
constexpr const char* kTagCadastroConferirLcto = "Individual";
constexpr const char* kFormatoValorConferirLcto = "#,##0.00";
constexpr const char* kEstiloDiferencaConferirLcto = "vermelho";
constexpr const char* kTextoNaoEncontradoConferirLcto = "Texto não encontrado!!";

// Builds a text column. The size is the declared field length, so it has to cover the composed
// texts ProcessarMovimento writes, such as "code - classification   description", and not just the
// database column.
fw::CampoResultado TextoConferirLcto(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

// Builds a money column with two decimals. The account totals pass a format of their own; the
// other value columns take the default one.
fw::CampoResultado ValorConferirLcto(std::string nome, std::string caption,
                                     std::string formato = kFormatoValorConferirLcto) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 14,
            .escala = 2,
            .caption = std::move(caption),
            .formato = std::move(formato)};
}

// The entry key, declared alike in the entries, the splits and the split totals. These three
// results are matched on CHAVELCTOCTB plus ORIGEMLCTO, so the key's type must not differ among
// them.
fw::CampoResultado ChaveConferirLcto() {
    return {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"};
}

// Declares the parameters, the five result layouts and the menu item. The column names are a
// contract with the code below: ProcessarMovimento writes them by name, the index lists repeat
// them, and ProcessarAuditoria copies a column when the audit's data set has one of the same name.
// Renaming a column here means renaming it in those places as well.
const fw::DeclaracaoProcesso kDeclConferirLcto{
    .caption = "Conferência Lançamentos Contábeis por Digitação",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pDataHoraInicial",
               .caption = "Data e Hora Inicial",
               .hint = "Informe a data e hora inicial em que efetuou os lançamentos",
               .tipo = TipoItemParam::DataHora,
               .requerido = true},
              {.alias = "pDataHoraFinal",
               .caption = "Data e Hora Final",
               .hint = "Informe a data e hora final em que efetuou os lançamentos",
               .tipo = TipoItemParam::DataHora,
               .requerido = true},
              {.alias = "pCodigoUsuario",
               .tipo = TipoItemParam::Texto,
               .dicionario = "CODIGOUSUARIO",
               .requerido = true}},
    .resultados =
        {{.nome = kTotalLctoConferirLcto,
          .campos = {{.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     TextoConferirLcto("CLASSIFICACAO", 30, "Classificação"),
                     TextoConferirLcto("DESCRICAO", 50, "Descrição"),
                     ValorConferirLcto("DEBITO", "Débito", "#,###,##0.00"),
                     ValorConferirLcto("CREDITO", "Crédito", "#,###,##0.00"),
                     {.nome = "TIPOREGISTRO", .tipo = TipoCampo::Integer, .caption = "Tipo"}}},
         {.nome = kAuditoriaConferirLcto,
          .campos = {TextoConferirLcto("Movimento", 50, "Movimento"),
                     {.nome = "ChaveLcto", .tipo = TipoCampo::Largeint, .caption = "Nr Lcto"},
                     {.nome = "ContaContabil", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     TextoConferirLcto("Descricao", 300, "Descrição da Auditoria"),
                     TextoConferirLcto("FieldNameChave", 50, "Chave"),
                     {.nome = "Indice", .tipo = TipoCampo::Integer, .caption = "Índice"},
                     {.nome = "Titulo", .tipo = TipoCampo::Integer, .caption = "Título"},
                     TextoConferirLcto("NomePessoa", 100, "Pessoa"),
                     TextoConferirLcto("DescrConta", 100, "Descrição da Conta"),
                     TextoConferirLcto("DATAMODULE", 100, "Módulo"),
                     TextoConferirLcto("FILTROS", 500, "Filtros"),
                     {.nome = "TIPOTELA", .tipo = TipoCampo::Integer, .caption = "Tipo de Tela"},
                     TextoConferirLcto("Cadastro", 100, "Cadastro")},
          .totaisGrade = false},
         {.nome = kConfLctoConferirLcto,
          .campos = {ChaveConferirLcto(), TextoConferirLcto("ORIGEMLCTO", 1, "D/C"),
                     TextoConferirLcto("FILIAL", 100, "Filial"), TextoConferirLcto("LOTE", 35, "Lote"),
                     TextoConferirLcto("DATALCTO", 35, "Data"),
                     TextoConferirLcto("DOCUMENTO", 10, "Nº Documento"),
                     TextoConferirLcto("ORIGEM", 55, "Origem"),
                     TextoConferirLcto("TITULOCONTACTB", 100, "Grupo da Conta"),
                     TextoConferirLcto("CONTACTB", 100, "Conta Contábil"),
                     TextoConferirLcto("CONTRAPARTIDA", 100, "Contrapartida"),
                     TextoConferirLcto("TITULOCONTRAPART", 100, "Grupo da Contrapartida"),
                     TextoConferirLcto("HISTORICO", 300, "Histórico"), ValorConferirLcto("VALORCTB", "Valor"),
                     TextoConferirLcto("NATURLCTO", 10, "Natureza")},
          .totaisGrade = false},
         {.nome = kConfLctoGerConferirLcto,
          .campos = {ChaveConferirLcto(),
                     TextoConferirLcto("ORIGEMLCTO", 1, "D/C"),
                     {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Integer, .caption = "Centro de Custo"},
                     TextoConferirLcto("CLASSIFCENTROCUSTO", 30, "Classificação"),
                     TextoConferirLcto("DESCRCENTROCUSTO", 50, "Descrição"),
                     ValorConferirLcto("VALORLCTOGER", "Valor")},
          .totaisGrade = false},
         {.nome = kTotalLctoGerConferirLcto,
          .campos = {ChaveConferirLcto(), TextoConferirLcto("ORIGEMLCTO", 1, "D/C"),
                     ValorConferirLcto("VALORLANCADO", "Total Gerencial Lançado"),
                     ValorConferirLcto("VALORRESTANTE", "Valor Restante")},
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Conferência Lançamentos Contábeis Digitação",
               .ordem = 80,
               .atalho = "Ctrl+Shift+F"}},
};

// A column name that can stand in a selection: letters, digits and '_' only.
bool NomeSimplesConferirLcto(const std::string& nome) {
    // An empty name fails as well as one with a separator: "CHAVELCTOCTB" passes, while "A;B" or
    // "A B" does not. AbrirAuditoria joins the name into a list separated by ';', where a stray
    // separator would add a second column.
    return !nome.empty() && std::all_of(nome.begin(), nome.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Reads a cell as text with null turned into an empty string, so callers can compare and format it
// without a null test of their own.
std::string TextoDeConferirLcto(const fw::RowSet& rs, std::size_t i, std::size_t c) {
    return rs.Valor(i, c).IsNull() ? std::string() : rs.Valor(i, c).AsString();
}

} // namespace

// One loaded row: one side of one typed entry, with one cost-centre line of that side when there is a split.
struct TVornDPConferirLctoCtbDigitacao::Linha {
    // "D" for the debit side or "C" for the credit side, as written by the query. Together with
    // chave it identifies one line of the entries grid.
    std::string lado;
    std::int64_t chave = 0;
    int estab = 0;
    std::string nomeEstab;
    std::string apelidoEstab;
    // Zero stands for an entry without a lot; the LOTE column is then left unset.
    std::int64_t lote = 0;
    std::string descrLote;
    fw::Data data;
    std::string documento;
    std::string origem;
    std::string descrOrigem;
    // The account of this row's own side, while contrapartida is the account of the opposite side.
    // The two swap places between the "D" and the "C" row of the same entry, and contrapartida is
    // zero when the entry has no opposite account.
    std::int64_t conta = 0;
    std::int64_t contrapartida = 0;
    std::string descrHist;
    std::string complemento;
    // The full value of the entry, repeated on each cost-centre row of the same side. It must
    // therefore be added to totals once per side and not once per row.
    Decimal valor;
    // Empty when the side has no split or when the company does not use cost centres; such a row
    // yields an entry line but no split line.
    std::optional<std::int64_t> centroCusto;
    std::string classifCentro;
    std::string descrCentro;
    // The part of the value given to this cost centre; zero when the database has null.
    Decimal valorGer;
};

// Builds the totals panel, hides the technical columns and publishes the parameters as properties.
// The panel's parameters are disabled and not saved because they are output: LimparTotalLcto and
// MostrarTotalLcto write them, and nothing is typed there.
TVornDPConferirLctoCtbDigitacao::TVornDPConferirLctoCtbDigitacao(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclConferirLcto), saldos_("Conferência Lançamentos Contábeis por Digitação") {
    saldos_.AddParam({.alias = "pTotalLcto",
                      .caption = "Lançamentos Digitados",
                      .hint = "Total de lançamentos contábeis digitados",
                      .tipo = TipoItemParam::Texto,
                      .padrao = "0",
                      .habilitado = false,
                      .salvar = false});
    // These three hold formatted text rather than numbers. The arithmetic stays in totDebito_ and
    // totCredito_, so the panel is not parsed back into values.
    for (const auto& [alias, caption, hint] :
         {std::tuple{"pTotalDebito", "Total Débitos", "Valor total dos débitos"},
          std::tuple{"pTotalCredito", "Total Créditos", "Valor total dos créditos"},
          std::tuple{"pDiferenca", "Diferença", "Valor da diferença entre débitos e créditos"}})
        saldos_.AddParam({.alias = alias,
                          .caption = caption,
                          .hint = hint,
                          .tipo = TipoItemParam::Texto,
                          .padrao = "0",
                          .habilitado = false,
                          .salvar = false});
    Publicar("npqPowerParamSaldos", saldos_);
    // These columns serve the code rather than the reader. ORIGEMLCTO is half of the key that
    // links splits and split totals to an entry side, so it is hidden instead of removed.
    for (const auto& [resultado, campo] : {std::pair{kTotalLctoConferirLcto, "TIPOREGISTRO"},
                                           std::pair{kConfLctoGerConferirLcto, "ORIGEMLCTO"},
                                           std::pair{kTotalLctoGerConferirLcto, "ORIGEMLCTO"}})
        Resultado(resultado).FieldByName(campo).SetVisible(false);
    // Hidden but still in use: AbrirAuditoria reads Cadastro, FieldNameChave and Titulo from the
    // current finding to decide which screen to open. The text search also walks hidden columns,
    // since it tests the fields without looking at their visibility.
    for (const char* campo : {"Cadastro", "FieldNameChave", "Indice", "Titulo", "NomePessoa", "DescrConta",
                              "DATAMODULE", "FILTROS", "TIPOTELA"})
        Resultado(kAuditoriaConferirLcto).FieldByName(campo).SetVisible(false);
    // The journal-entry screen hands the window over by name before it shows the review.
    for (const char* alias :
         {"pCodigoEmpresa", "pCodigoEstab", "pDataHoraInicial", "pDataHoraFinal", "pCodigoUsuario"})
        RegistrarPropriedade(
            alias, [this, alias] { return Variant(Param(alias).GetAsString()); },
            [this, alias](const Variant& v) {
                // A null clears the parameter. For a required one, such as the dates, the emptied
                // text is then refused by ValidarDado.
                if (v.IsNull()) {
                    Param(alias).SetValue("");
                    return;
                }
                // A date-time is stored as its own text form, because ValidarDado reads the
                // parameter back as text through DataHora::TryParse. The alias can be captured as
                // a bare pointer because it points to a string literal, which outlives the loop.
                if (v.Tipo() == fw::TipoValor::DataHora) {
                    Param(alias).SetValue(v.AsDataHora().ToString());
                    return;
                }
                Param(alias).SetValue(v.AsString());
            });
}

// Returns the same column name as .verificaSelecao in the declaration; change the two together.
std::string TVornDPConferirLctoCtbDigitacao::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// Adds the tabs and actions once the base class has done its own configuration, and rearms the two
// "run again to see changes" notices. Each notice is shown at most once after this point.
void TVornDPConferirLctoCtbDigitacao::DepoisConfigurar() {
    TnDMPowerParamTab::DepoisConfigurar();
    CriarTab("Resumo", "Resumo");
    CriarTab("Lancamentos", "Lançamentos");
    struct Botao {
        const char* nome;
        const char* caption;
        const char* hint;
        const char* atalho;
        void (TVornDPConferirLctoCtbDigitacao::*executar)();
    };
    // The table pairs each action with a member function. The lambda copies the member pointer out
    // of b, because the temporary list is gone once the loop ends while the action lives on.
    for (const auto& b : {Botao{"actPesquisarLoc", "Pesquisar", "Pesquisar...", "Ctrl+F3",
                                &TVornDPConferirLctoCtbDigitacao::PesquisarLoc},
                          Botao{"actPesquisarNextLoc", "Pesquisar próximo", "Pesquisar próximo...", "F3",
                                &TVornDPConferirLctoCtbDigitacao::PesquisarNextLoc},
                          Botao{"actCtbAbrirLcto", "Cadastro", "Cadastro dos lançamentos contábeis",
                                "Ctrl+Enter", &TVornDPConferirLctoCtbDigitacao::AbrirLctoCtb},
                          Botao{"actAudAbrirLcto", "Auditoria", "Cadastro dos lançamentos auditoria",
                                "Ctrl+A", &TVornDPConferirLctoCtbDigitacao::AbrirAuditoria}}) {
        auto& acao = AddAction(b.nome, b.caption, [this, f = b.executar](fw::TnAction&) { (this->*f)(); });
        acao.SetHint(b.hint);
        acao.SetAtalho(b.atalho);
    }
    // Registered apart from the table because ImprimirConferencia returns the path of the report,
    // which does not fit the table's pointer to a void method; the lambda drops the result.
    auto& imprimir = AddAction("actExibirRelatorioConferencia", "Relatorio Conferencia",
                               [this](fw::TnAction&) { ImprimirConferencia(); });
    imprimir.SetHint("Imprimir Dados da Consulta");
    imprimir.SetAtalho("F6");
    // In the browser each result is a grid of its own: the entry opens from the entries, the finding from
    // the findings.
    fw::PublicarAcaoDoResultado(*this, "actCtbAbrirLcto", kConfLctoConferirLcto);
    fw::PublicarAcaoDoResultado(*this, "actAudAbrirLcto", kAuditoriaConferirLcto);
    SetTemAlteracao(false);
    mostrarMsgLcto_ = true;
    mostrarMsgAudi_ = true;
}

// Turns the parameter texts into the fields the run works with, throwing at the first one that
// does not hold. CarregarDados and the two processing steps read these fields, so this must have
// run before ExecutarProcesso. The company settings are read last, since they need codigoEmpresa_.
void TVornDPConferirLctoCtbDigitacao::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    codigoEmpresa_ = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    if (codigoEmpresa_ == 0) throw fw::ENError("Código da empresa inválido.");
    codigoEstab_ = fw::Trim(Param("pCodigoEstab").GetAsString());
    // Reads one end of the window. Text that cannot be parsed and a null date-time both raise an
    // error bound to the parameter's alias, so the message points at the right field.
    const auto momento = [this](const char* alias, const char* mensagem) {
        const auto lido = fw::DataHora::TryParse(fw::Trim(Param(alias).GetAsString()));
        if (!lido || lido->IsNull()) throw fw::EnParam(alias, mensagem);
        return *lido;
    };
    dataHoraInicial_ = momento("pDataHoraInicial", "Data e Hora Inicial inválida.");
    dataHoraFinal_ = momento("pDataHoraFinal", "Data e Hora Final inválida.");
    // Equal ends are accepted: the query uses "between", which includes both, so such a window
    // selects entries typed at exactly that moment.
    if (dataHoraInicial_ > dataHoraFinal_)
        throw fw::EnParam("pDataHoraInicial", "Data e Hora Inicial deve ser anteior a Data e Hora Final.");
    const auto usuario = fw::Trim(Param("pCodigoUsuario").GetAsString());
    codigoUsuario_ = fw::InteiroOuZero(usuario);
    // Tells a typed zero from text that is no number, as both give codigoUsuario_ = 0. "0" is
    // accepted and "15" too; "abc" converts to 0 without being "0" and is refused, and "-3" is
    // refused for being negative.
    const bool numero = usuario == "0" || codigoUsuario_ != 0;
    if (codigoUsuario_ < 0 || !numero) throw fw::EnParam("pCodigoUsuario", "Código do Usuário inválido.");
    VerificarCfgLancamento();
}

// Reads the company's accounting settings, where "1" means on and null counts as off. Of the four
// flags, utilCentroCusto_ shapes the run: it decides whether CarregarDados joins the cost-centre
// tables and whether ProcessarMovimento fills the splits.
void TVornDPConferirLctoCtbDigitacao::VerificarCfgLancamento() {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "select INFORMAORIGEMLCTOCTB, NUMERODCTO, UTILLOTE, UTILCENTROCUSTO from CFGEMPRESACTB "
        "where CODIGOEMPRESA = :pEmpresa",
        {Variant(codigoEmpresa_)});
    if (rs->RecordCount() == 0) return;
    // The index is the position in the select list above, so the order of the columns there and of
    // the four assignments below must agree.
    const auto marcado = [&](std::size_t c) { return TextoDeConferirLcto(*rs, 0, c) == "1"; };
    informaOrigem_ = marcado(0);
    informaNrDoc_ = marcado(1);
    informaLote_ = marcado(2);
    utilCentroCusto_ = marcado(3);
}

// Resets both the sums and the texts that show them. It runs before the load, so a run that fails
// halfway does not leave the totals of the previous one on the panel.
void TVornDPConferirLctoCtbDigitacao::LimparTotalLcto() {
    totDebito_ = Decimal();
    totCredito_ = Decimal();
    saldos_.Param("pTotalLcto").SetValue("0");
    for (const char* alias : {"pTotalDebito", "pTotalCredito", "pDiferenca"})
        saldos_.Param(alias).SetValue(fw::FormatFloat(kFormatoValorConferirLcto, Decimal()));
    // Takes away the highlight a previous run may have left on the difference.
    saldos_.Param("pDiferenca").SetEstilo("");
}

// Runs the review in a fixed order: totals and results are cleared, the rows loaded, the movement
// spread over the results, then the audit run. At the end each result is put on its first row,
// since filling leaves the cursor wherever the last insert or lookup ended.
void TVornDPConferirLctoCtbDigitacao::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    LimparTotalLcto();
    for (const auto& ds : Resultados()) {
        // Ranges and sort orders from the last use are dropped before emptying. ProcessarMovimento
        // sets the indexes it needs, and those must not meet an order the user chose on the totals
        // grid.
        ds->CancelRange();
        ds->SetIndexFieldNames("");
        ds->EmptyDataSet();
    }
    const auto linhas = CarregarDados();
    ProcessarMovimento(linhas);
    ProcessarAuditoria();
    for (const char* nome : {kTotalLctoConferirLcto, kAuditoriaConferirLcto, kConfLctoConferirLcto,
                             kConfLctoGerConferirLcto, kTotalLctoGerConferirLcto})
        Resultado(nome).First();
}

// Loads the window with a single query made of two halves, one per side. An entry with both
// accounts comes back as a "D" row and a "C" row; one with just a debit account comes back as "D"
// alone. A side split over several cost centres gives one row per centre, with the entry's data
// repeated.
std::vector<TVornDPConferirLctoCtbDigitacao::Linha> TVornDPConferirLctoCtbDigitacao::CarregarDados() {
    Progresso().Texto("Gerando movimento...");
    std::string estab;
    try {
        // Turns the typed establishment selection into a condition. A malformed selection is
        // reported again as an error of pCodigoEstab, so that the user is led to that parameter.
        estab = fw::FilterInterval("L.CODIGOESTAB", codigoEstab_, fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCodigoEstab", e.what());
    }
    // Each side joins only its own cost-centre lines; a missing history or origin keeps the entry listed.
    const auto lado = [&](const char* origem, const char* conta, const char* contrapartida, int natureza) {
        // The order of this select list fixes the column numbers read further down, from 0 for
        // ORIGEM to 16 for VALORLCTOCTB. Adding a column in the middle shifts the later ones.
        // Column 13, the history code, is selected but not copied to the row.
        std::string sql = fmt::format(
            "select CAST({0} AS VARCHAR(1)) ORIGEM, L.CHAVELCTOCTB, L.CODIGOESTAB, E.NOMEESTAB, "
            "E.APELIDOESTAB, "
            "L.CODIGOLOTECTB, "
            "LT.DESCRLOTECTB, L.DATALCTOCTB, L.NUMERODCTO, L.CODIGOORIGLCTOCTB, O.DESCRORIGLCTOCTB, "
            "L.{1} CONTACTB, L.{2} CONTRAPARTIDA, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, "
            "L.VALORLCTOCTB",
            origem, conta, contrapartida);
        // Without cost centres four nulls fill positions 17 to 20, so the reading loop can use the
        // same numbers in either case and finds no centre.
        sql += utilCentroCusto_
                   ? ", LG.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, C.DESCRCENTROCUSTO, LG.VALORLCTOGER"
                   : ", NULL, NULL, NULL, NULL";
        sql += " from LCTOCTB L join ESTAB E on L.CODIGOEMPRESA = E.CODIGOEMPRESA and L.CODIGOESTAB = "
               "E.CODIGOESTAB "
               "left join LOTECTB LT on L.CODIGOEMPRESA = LT.CODIGOEMPRESA and L.CODIGOLOTECTB = "
               "LT.CODIGOLOTECTB "
               "left join ORIGEMLCTOCTB O on L.CODIGOORIGLCTOCTB = O.CODIGOORIGLCTOCTB "
               "left join HISTORICOCTB H on L.CODIGOHISTCTB = H.CODIGOHISTCTB";
        // The nature belongs in the join condition and not in the where clause. In the where
        // clause it would drop entries without any split, whose LG columns are null, whereas here
        // they stay listed with an empty centre.
        if (utilCentroCusto_)
            sql += fmt::format(
                " left join LCTOGER LG on L.CODIGOEMPRESA = LG.CODIGOEMPRESA and L.CHAVELCTOCTB = "
                "LG.CHAVELCTOCTB and LG.NATURLCTOCTB = {} left join CENTROCUSTO C on "
                "LG.CODIGOEMPRESA = C.CODIGOEMPRESA and LG.CODIGOCENTROCUSTO = C.CODIGOCENTROCUSTO",
                natureza);
        // The "is not null" test on the side's own account is what leaves out a half that does not
        // exist. The establishment condition is appended straight after the window, so its text
        // has to begin with its own "and".
        sql += fmt::format(
            " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOUSUARIO = :pCodigoUsuario and L.{} "
            "is not null and L.DATAHORALCTOCTB between :pDataHoraInicial and :pDataHoraFinal{}",
            conta, estab.empty() ? "" : " " + estab);
        return sql;
    };
    // "union all" keeps rows that happen to be equal and spares the comparison. Natures 1 and -1
    // select the debit and the credit splits. Both halves use the same four parameter names, so
    // the values are given once.
    const auto sql = lado("'D'", "CONTACTBDEB", "CONTACTBCRED", 1) + " union all " +
                     lado("'C'", "CONTACTBCRED", "CONTACTBDEB", -1);
    const auto rs =
        GetSessao().GetConexao().ExecuteQuery(sql, {Variant(codigoEmpresa_), Variant(codigoUsuario_),
                                                    Variant(dataHoraInicial_), Variant(dataHoraFinal_)});
    std::vector<Linha> linhas;
    linhas.reserve(rs->RecordCount());
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        // Null becomes zero in the numeric columns. ProcessarMovimento relies on this for the lot,
        // where zero means none, and for a missing opposite account, which then finds no match in
        // the account list.
        const auto inteiro = [&](std::size_t c) {
            return rs->Valor(i, c).IsNull() ? 0 : rs->Valor(i, c).AsInt64();
        };
        const auto valor = [&](std::size_t c) {
            return rs->Valor(i, c).IsNull() ? Decimal() : rs->Valor(i, c).AsDecimal();
        };
        Linha l;
        l.lado = TextoDeConferirLcto(*rs, i, 0);
        l.chave = inteiro(1);
        l.estab = static_cast<int>(inteiro(2));
        l.nomeEstab = TextoDeConferirLcto(*rs, i, 3);
        l.apelidoEstab = TextoDeConferirLcto(*rs, i, 4);
        l.lote = inteiro(5);
        l.descrLote = TextoDeConferirLcto(*rs, i, 6);
        l.data = rs->Valor(i, 7).IsNull() ? fw::Data() : rs->Valor(i, 7).AsData();
        l.documento = TextoDeConferirLcto(*rs, i, 8);
        l.origem = TextoDeConferirLcto(*rs, i, 9);
        l.descrOrigem = TextoDeConferirLcto(*rs, i, 10);
        l.conta = inteiro(11);
        l.contrapartida = inteiro(12);
        l.descrHist = TextoDeConferirLcto(*rs, i, 14);
        l.complemento = TextoDeConferirLcto(*rs, i, 15);
        l.valor = valor(16);
        // Kept as an empty optional instead of zero, so that a side without a split stays distinct
        // from a centre whose code is zero.
        if (!rs->Valor(i, 17).IsNull()) l.centroCusto = rs->Valor(i, 17).AsInt64();
        l.classifCentro = TextoDeConferirLcto(*rs, i, 18);
        l.descrCentro = TextoDeConferirLcto(*rs, i, 19);
        l.valorGer = valor(20);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// Spreads the loaded rows over the four results. The first row of an entry side creates the entry
// line and feeds the account and general totals; each row with a new centre adds a split line and
// updates that side's split total. Take a debit of 100.00 split into 60.00 and 30.00: two rows
// arrive, the entry and the totals count 100.00 once, two split lines appear, and the split total
// shows 90.00 posted and 10.00 remaining.
void TVornDPConferirLctoCtbDigitacao::ProcessarMovimento(const std::vector<Linha>& linhas) {
    // With nothing loaded the balance engine is not run at all; the panel and the message simply
    // show zeros.
    if (linhas.empty()) {
        MostrarTotalLcto(0);
        return;
    }
    auto& con = GetSessao().GetConexao();
    // The synthetic accounts give the group titles.
    std::map<std::string, std::string> titulos;
    {
        // Keyed by classification rather than by account code, because titulo() looks for a parent
        // by cutting the end off a classification.
        const auto rs =
            con.ExecuteQuery("select P.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA from PLANOESPEC P where "
                             "P.CODIGOEMPRESA = :pCodigoEmpresa and P.TIPOCONTA = 1",
                             {Variant(codigoEmpresa_)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto classif = TextoDeConferirLcto(*rs, i, 1);
            titulos[classif] = fmt::format("{} - {}   {}", TextoDeConferirLcto(*rs, i, 0), classif,
                                           TextoDeConferirLcto(*rs, i, 2));
        }
    }
    // The accounts of the window, as the balance engine lists them.
    struct Conta {
        std::string classif;
        std::string descr;
    };
    // The texts are copied into this map because the engine and its result are destroyed at the
    // end of the next block, while the names are needed in the main loop.
    std::map<std::int64_t, Conta> contas;
    {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorSaldoConferirLcto, nullptr, kTagSaldoConferirLcto);
        // Destroys the engine when the block ends, also when Executar or the reading loop throws.
        // The references motor and r must not be used after that.
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorSaldoConferirLcto, kTagSaldoConferirLcto); }
        } destruir;
        motor.LimparParamsINI();
        // The engine takes dates without a time, so the whole of the first and last days is asked
        // for. A window from 08:00 to 12:00 of one day runs the balance for that day; the exact
        // hours are applied by the query in CarregarDados.
        motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(codigoEmpresa_)},
                             {"pCodigoEstab", codigoEstab_},
                             {"pDataInicial", dataHoraInicial_.GetData().ToISO()},
                             {"pDataFinal", dataHoraFinal_.GetData().ToISO()},
                             {"pTotalizarSintetica", "0"}});
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        for (r.First(); !r.Eof(); r.Next()) {
            const auto& descr = r.FieldByName("DESCRCONTA");
            // Should an account come more than once, its first row is the one kept.
            contas.try_emplace(r.FieldByName("CONTACTB").AsInt64(),
                               Conta{r.FieldByName("CLASSIFCONTA").AsString(),
                                     descr.IsNull() ? std::string() : descr.AsString()});
        }
    }
    const auto titulo = [&](const std::string& classif) {
        const auto ponto = classif.rfind('.');
        if (ponto != std::string::npos)
            if (const auto it = titulos.find(classif.substr(0, ponto)); it != titulos.end())
                return it->second;
        const auto it = titulos.find(classif);
        return it == titulos.end() ? std::string() : it->second;
    };

    auto& conf = Resultado(kConfLctoConferirLcto);
    auto& ger = Resultado(kConfLctoGerConferirLcto);
    auto& totGer = Resultado(kTotalLctoGerConferirLcto);
    auto& totais = Resultado(kTotalLctoConferirLcto);
    // Screen updates are held back while the rows are inserted; the guard below turns them on
    // again on return and on an exception alike.
    for (auto* ds : {&conf, &ger, &totGer, &totais})
        ds->DisableControls();
    struct Reabilitar {
        std::vector<fw::TnClientDataSet*> ds;
        ~Reabilitar() {
            for (auto* d : ds)
                d->EnableControls();
        }
    } reabilitar{{&conf, &ger, &totGer, &totais}};
    // FindKey searches by the columns of the current index, in this order, so each index must
    // match the key lists passed in the loop. For the account totals this means ordering by
    // account now; the reading order is set after the loop.
    conf.SetIndexFieldNames("CHAVELCTOCTB;ORIGEMLCTO");
    ger.SetIndexFieldNames("CHAVELCTOCTB;ORIGEMLCTO;CODIGOCENTROCUSTO");
    totGer.SetIndexFieldNames("CHAVELCTOCTB;ORIGEMLCTO");
    totais.SetIndexFieldNames("CONTACTB");
    Decimal totDebito;
    Decimal totCredito;
    // Counts entries and not sides: an entry with a debit and a credit row adds its key twice, but
    // counts once on the panel.
    std::set<std::int64_t> chaves;
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(linhas.size()), "Processando dados dos lançamentos...");
    for (const auto& l : linhas) {
        progresso.Avancar();
        const bool debito = l.lado == "D";
        // True just for the first row of an entry side. Later cost-centre rows of the same side
        // skip this block, which keeps the entry's value from being added again for each centre.
        if (!conf.FindKey({Variant(l.chave), Variant(l.lado)})) {
            conf.Append();
            conf.FieldByName("CHAVELCTOCTB").SetValue(Variant(l.chave));
            conf.FieldByName("ORIGEMLCTO").SetValue(Variant(l.lado));
            conf.FieldByName("FILIAL").SetValue(
                Variant(fmt::format("{:04} {} - {}", l.estab, l.nomeEstab, l.apelidoEstab)));
            if (l.lote != 0)
                conf.FieldByName("LOTE").SetValue(Variant(fmt::format("{:06} {}", l.lote, l.descrLote)));
            if (!l.data.IsNull())
                conf.FieldByName("DATALCTO")
                    .SetValue(Variant(fw::FormatDateTime("dd/mm/yyyy - dddd", l.data)));
            conf.FieldByName("DOCUMENTO").SetValue(Variant(l.documento));
            conf.FieldByName("ORIGEM").SetValue(Variant(fw::Trim(l.origem + " " + l.descrOrigem)));
            const auto conta = contas.find(l.conta);
            // An account the balance engine did not list leaves these two columns unset, but its
            // value still goes into the totals below under its code, with empty classification and
            // description.
            if (conta != contas.end()) {
                conf.FieldByName("TITULOCONTACTB").SetValue(Variant(titulo(conta->second.classif)));
                conf.FieldByName("CONTACTB")
                    .SetValue(Variant(
                        fmt::format("{} - {}   {}", l.conta, conta->second.classif, conta->second.descr)));
            }
            // One totals row per account, whichever side it appears on. The sums start at zero
            // because the addition below reads the field back, and a new row would otherwise hold
            // nulls.
            if (totais.FindKey({Variant(l.conta)})) {
                totais.Edit();
            } else {
                totais.Append();
                totais.FieldByName("CONTACTB").SetValue(Variant(l.conta));
                totais.FieldByName("CLASSIFICACAO")
                    .SetValue(Variant(conta != contas.end() ? conta->second.classif : std::string()));
                totais.FieldByName("DESCRICAO")
                    .SetValue(Variant(conta != contas.end() ? conta->second.descr : std::string()));
                totais.FieldByName("DEBITO").SetValue(Variant(Decimal()));
                totais.FieldByName("CREDITO").SetValue(Variant(Decimal()));
            }
            // The same account can be debited in one entry and credited in another, so each side
            // adds to its own column and leaves the other as it is.
            auto& lado = totais.FieldByName(debito ? "DEBITO" : "CREDITO");
            lado.SetValue(Variant(lado.AsDecimal() + l.valor));
            totais.FieldByName("TIPOREGISTRO").SetValue(Variant(2));
            totais.Post();
            if (const auto outra = contas.find(l.contrapartida); outra != contas.end()) {
                conf.FieldByName("TITULOCONTRAPART").SetValue(Variant(titulo(outra->second.classif)));
                conf.FieldByName("CONTRAPARTIDA")
                    .SetValue(Variant(fmt::format("{} - {}   {}", l.contrapartida, outra->second.classif,
                                                  outra->second.descr)));
            }
            conf.FieldByName("HISTORICO").SetValue(Variant(fw::MontarHist(l.descrHist, l.complemento)));
            conf.FieldByName("VALORCTB").SetValue(Variant(l.valor));
            conf.FieldByName("NATURLCTO").SetValue(Variant(std::string(debito ? "Débito" : "Crédito")));
            (debito ? totDebito : totCredito) += l.valor;
            // The entry line is posted before the split part, so the next row of this side finds
            // it through FindKey. The totals row was already posted above; it belongs to another
            // data set and does not disturb the pending insert.
            conf.Post();
            chaves.insert(l.chave);
        }
        // From here on only splits are handled: rows without a centre are done.
        if (!utilCentroCusto_ || !l.centroCusto) continue;
        // A centre already posted for this side is skipped before the split total is touched, so
        // its value is not counted twice.
        if (ger.FindKey({Variant(l.chave), Variant(l.lado), Variant(*l.centroCusto)})) continue;
        ger.Append();
        ger.FieldByName("CHAVELCTOCTB").SetValue(Variant(l.chave));
        ger.FieldByName("ORIGEMLCTO").SetValue(Variant(l.lado));
        ger.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(*l.centroCusto));
        ger.FieldByName("CLASSIFCENTROCUSTO").SetValue(Variant(l.classifCentro));
        ger.FieldByName("DESCRCENTROCUSTO").SetValue(Variant(l.descrCentro));
        ger.FieldByName("VALORLCTOGER").SetValue(Variant(l.valorGer));
        ger.Post();
        if (totGer.FindKey({Variant(l.chave), Variant(l.lado)})) {
            totGer.Edit();
        } else {
            totGer.Append();
            totGer.FieldByName("CHAVELCTOCTB").SetValue(Variant(l.chave));
            totGer.FieldByName("ORIGEMLCTO").SetValue(Variant(l.lado));
            totGer.FieldByName("VALORLANCADO").SetValue(Variant(Decimal()));
        }
        // The running sum is kept in the row itself. The remainder is worked out anew on each
        // line, so after the side's last line it is final: with 100.00, lines of 60.00 and 30.00
        // leave first 40.00 and then 10.00. A side with no split gets no row here.
        const auto lancado = totGer.FieldByName("VALORLANCADO").AsDecimal() + l.valorGer;
        totGer.FieldByName("VALORLANCADO").SetValue(Variant(lancado));
        totGer.FieldByName("VALORRESTANTE").SetValue(Variant(l.valor - lancado));
        totGer.Post();
    }
    totDebito_ = totDebito;
    totCredito_ = totCredito;
    MostrarTotalLcto(chaves.size());
    // The lookup order by account is replaced by the reading order, by classification. The user's
    // column choices are forgotten at the same time, so OrdenarTotais does not go on from a list
    // that no longer describes the grid.
    totais.SetIndexFieldNames("CLASSIFICACAO;DESCRICAO;CONTACTB");
    listaIndex_.clear();
    descendente_ = false;
}

// Writes the count, sums and difference to the panel and repeats them as a message. An entry with
// both accounts adds the same value to both sums, so a difference comes from entries that have
// just one side.
void TVornDPConferirLctoCtbDigitacao::MostrarTotalLcto(std::size_t lancamentos) {
    // The difference is rounded before it is tested for zero, and shown without its sign. Debits
    // of 150.00 against credits of 100.00, or the reverse, show 50.00 with the highlight; equal
    // sums show zero and clear it.
    const auto diferenca = fw::RoundValor(totDebito_ - totCredito_);
    const auto absoluta = diferenca.Abs();
    saldos_.Param("pTotalLcto").SetValue(std::to_string(lancamentos));
    saldos_.Param("pTotalDebito").SetValue(fw::FormatFloat(kFormatoValorConferirLcto, totDebito_));
    saldos_.Param("pTotalCredito").SetValue(fw::FormatFloat(kFormatoValorConferirLcto, totCredito_));
    saldos_.Param("pDiferenca").SetValue(fw::FormatFloat(kFormatoValorConferirLcto, absoluta));
    saldos_.Param("pDiferenca").SetEstilo(absoluta.IsZero() ? "" : kEstiloDiferencaConferirLcto);
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Lançamentos Digitados: {} · Total Débitos: {} · Total Créditos: {} · Diferença: {}",
                    lancamentos, saldos_.Param("pTotalDebito").GetAsString(),
                    saldos_.Param("pTotalCredito").GetAsString(), saldos_.Param("pDiferenca").GetAsString()));
}

// Runs the accounting audit over the same user and window and copies its findings into this
// review's own result. Unlike the balance engine, the audit gets the ends of the window with their
// time.
void TVornDPConferirLctoCtbDigitacao::ProcessarAuditoria() {
    // The audit refuses a run that checks nothing: a review that asks for no check runs no audit.
    if (kCodigosAuditoriaConferirLcto.empty()) return;
    auto& auditoria =
        fw::CriarDMComo<fw::TnDMPowerParam>(kAuditoriaClasseConferirLcto, nullptr, kTagAuditoriaConferirLcto);
    // The audit is destroyed on leaving the method. The data set origem belongs to it, so the
    // findings have to be copied into destino before that.
    struct Destruir {
        ~Destruir() { fw::DestruirDM(kAuditoriaClasseConferirLcto, kTagAuditoriaConferirLcto); }
    } destruir;
    auditoria.AplicarTextos({{"pCodigoEmpresa", std::to_string(codigoEmpresa_)},
                             {"pAuditoria", std::string(kCodigosAuditoriaConferirLcto)},
                             {"pDataHoraInicial", dataHoraInicial_.ToString()},
                             {"pDataHoraFinal", dataHoraFinal_.ToString()},
                             {"pCodigoUsuario", std::to_string(codigoUsuario_)},
                             {"pEhConfLctoCtb", "1"}});
    auditoria.Executar();
    auto& origem = auditoria.Componente<fw::TnClientDataSet>("cdsAuditoria");
    auto& destino = Resultado(kAuditoriaConferirLcto);
    destino.DisableControls();
    for (origem.First(); !origem.Eof(); origem.Next()) {
        destino.Append();
        // Columns are matched by name, driven by this review's layout: one the audit does not have
        // stays unset, and extra columns of the audit are ignored.
        for (auto& campo : destino.Fields())
            if (const auto* f = origem.FindField(campo.Nome())) campo.SetValue(f->Value());
        destino.Post();
    }
    destino.First();
    destino.EnableControls();
}

// Gives the result behind the grid that has the focus, or null when there is nothing to search: no
// known grid focused, the result closed, or without rows. The split totals are not among the
// searchable grids.
fw::TnClientDataSet* TVornDPConferirLctoCtbDigitacao::DataSetFoco() const {
    for (const char* nome :
         {kTotalLctoConferirLcto, kAuditoriaConferirLcto, kConfLctoConferirLcto, kConfLctoGerConferirLcto})
        if (fw::MesmoTexto(gradeFoco_, nome)) {
            auto& ds = Resultado(nome);
            return ds.Active() && !ds.IsEmpty() && ds.FieldCount() != 0 ? &ds : nullptr;
        }
    return nullptr;
}

// Looks for the text from the current row onwards, in any field and without regard to case, and
// leaves the cursor on the row found. If the end is reached it offers one more pass from the first
// row. On failure the cursor has moved, so callers must save the position beforehand and restore
// it.
bool TVornDPConferirLctoCtbDigitacao::PesquisarChaveLoc(const std::string& chave, fw::TnClientDataSet& ds) {
    const auto procurado = fw::MinusculaBR(chave);
    const auto procurar = [&] {
        // The current row is tested first; a caller that wants the next match has to step forward
        // before calling.
        for (; !ds.Eof(); ds.Next())
            for (const auto& campo : ds.Fields())
                if (!campo.IsNull() && fw::MinusculaBR(campo.AsString()).find(procurado) != std::string::npos)
                    return true;
        return false;
    };
    ds.DisableControls();
    struct Reabilitar {
        fw::TnClientDataSet& ds;
        ~Reabilitar() { ds.EnableControls(); }
    } reabilitar{ds};
    if (procurar()) return true;
    const int resposta = GetSessao().Dialogos().Perguntar(
        {.id = "TVornDPConferirLctoCtbDigitacao.PesquisarInicio",
         .texto = "Texto não encontrado! Deseja pesquisar do início dos registros?",
         .tipo = fw::TipoDialogo::Confirmacao,
         .botoes = {"Sim", "Não"}});
    // Answers are numbered by button, so 0 is "Sim". After a refusal the flag is cleared, because
    // the question has already said that the text was not found and the caller need not say so
    // again.
    if (resposta != 0) {
        mostrarMsgPesq_ = false;
        return false;
    }
    ds.First();
    return procurar();
}

// Asks for a text, offering the last one used, and searches from the current row. Cancelling the
// question keeps the previous text for PesquisarNextLoc.
void TVornDPConferirLctoCtbDigitacao::PesquisarLoc() {
    auto* ds = DataSetFoco();
    if (!ds) return;
    mostrarMsgPesq_ = true;
    const auto texto =
        GetSessao().Dialogos().PerguntarTexto({.id = "TVornDPConferirLctoCtbDigitacao.Pesquisar",
                                               .titulo = "Pesquisar...",
                                               .texto = "Informe um texto para pesquisa:",
                                               .valor = ultPesquisa_});
    if (!texto) return;
    ultPesquisa_ = *texto;
    const auto posicao = ds->GetBookmark();
    if (PesquisarChaveLoc(ultPesquisa_, *ds)) return;
    // Back to the row the user was on. The message follows just when the second pass ran and found
    // nothing; a refused second pass stays silent.
    ds->GotoBookmark(posicao);
    if (mostrarMsgPesq_)
        GetSessao().Dialogos().Mostrar(kTextoNaoEncontradoConferirLcto, fw::TipoDialogo::Informacao);
}

void TVornDPConferirLctoCtbDigitacao::PesquisarNextLoc() {
    auto* ds = DataSetFoco();
    if (!ds) return;
    // With no text searched so far there is nothing to repeat, so the first search is started
    // instead.
    if (ultPesquisa_.empty()) {
        PesquisarLoc();
        return;
    }
    mostrarMsgPesq_ = true;
    const auto posicao = ds->GetBookmark();
    // Steps past the current row, which would otherwise match again and keep the search in place.
    // The position was saved before this step, so a failed search returns to the row where it
    // began. If that row holds the sole match, the pass from the start finds it again.
    ds->Next();
    if (PesquisarChaveLoc(ultPesquisa_, *ds)) return;
    ds->GotoBookmark(posicao);
    if (mostrarMsgPesq_)
        GetSessao().Dialogos().Mostrar(kTextoNaoEncontradoConferirLcto, fw::TipoDialogo::Informacao);
}

// Sorts the account totals by a clicked column. A plain click sorts by that column alone; with
// ctrl the column is added to the list, or taken out if already there. From a list holding DEBITO,
// ctrl on CREDITO gives "DEBITO;CREDITO", and ctrl on DEBITO then leaves "CREDITO".
void TVornDPConferirLctoCtbDigitacao::OrdenarTotais(const std::string& campo, bool ctrl) {
    auto& ds = Resultado(kTotalLctoConferirLcto);
    if (!ds.FindField(campo)) throw fw::ENError(fmt::format("Coluna desconhecida: {}", campo));
    // Takes the name as the data set spells it, so the list and the index names do not vary with
    // the caller's spelling.
    const auto nome = ds.FieldByName(campo).Nome();
    if (ctrl) {
        const auto it = std::find_if(listaIndex_.begin(), listaIndex_.end(),
                                     [&](const std::string& c) { return fw::MesmoTexto(c, nome); });
        if (it == listaIndex_.end())
            listaIndex_.push_back(nome);
        else
            listaIndex_.erase(it);
    } else {
        listaIndex_ = {nome};
    }
    std::string campos;
    for (const auto& c : listaIndex_)
        campos += (campos.empty() ? "" : ";") + c;
    // Ctrl on the sole column in the list empties it; the grid is then sorted by that column
    // rather than left without an order.
    if (campos.empty()) campos = nome;
    // The same columns again turn the order around; any other set orders ascending.
    if (!descendente_ && fw::MesmoTexto(ds.IndexFieldNames(), campos)) {
        std::string indice = "ixPadrao";
        for (const auto& c : fw::StrToStrArray(campos, ";"))
            indice += "_" + c;
        // The index name is made from its columns, as in "ixPadrao_DEBITO_CREDITO", so each
        // combination is created once and reused on later clicks.
        if (!ds.TemIndice(indice)) ds.AddIndex(indice, campos, campos);
        ds.SetIndexName(indice);
        descendente_ = true;
        // The columns are remembered here because the order now comes from a named index;
        // CamposOrdenadosTotais reads them from this field while the order is descending.
        indiceDescendente_ = campos;
        return;
    }
    descendente_ = false;
    indiceDescendente_.clear();
    ds.SetIndexFieldNames(campos);
}

// Lists the columns the totals are sorted by, in order of precedence. Right after a run that found
// entries these are CLASSIFICACAO, DESCRICAO and CONTACTB. Empty pieces are dropped, so an
// unsorted grid gives an empty list.
std::vector<std::string> TVornDPConferirLctoCtbDigitacao::CamposOrdenadosTotais() const {
    const auto& ds = Resultado(kTotalLctoConferirLcto);
    std::vector<std::string> campos;
    for (auto& c : fw::StrToStrArray(descendente_ ? indiceDescendente_ : ds.IndexFieldNames(), ";"))
        if (!c.empty()) campos.push_back(std::move(c));
    return campos;
}

// Opens the entry of the current row. It acts on the entries tab, or when the screen is used
// without tabs, so the shortcut does not open an entry the user cannot see.
void TVornDPConferirLctoCtbDigitacao::AbrirLctoCtb() {
    if (abaAtiva_ != kAbaSemAbas && abaAtiva_ != kAbaLancamentos) return;
    auto& ds = Resultado(kConfLctoConferirLcto);
    if (!ds.Active() || ds.IsEmpty()) return;
    // The "vorn::" prefix is needed: inside the class the plain name means this method, which
    // hides the free function.
    const auto aberto =
        vorn::AbrirLctoCtb(GetSessao(), ds.FieldByName("CHAVELCTOCTB").AsInt64(), kTagLctoConferirLcto);
    // The notice is given once, and not when the entry was opened on the client side. The flag is
    // cleared before the dialog is raised, so it stays cleared even if the dialog throws.
    if (aberto.noCliente || !mostrarMsgLcto_) return;
    mostrarMsgLcto_ = false;
    GetSessao().Dialogos().Perguntar({.id = "TVornDPConferirLctoCtbDigitacao.AvisoLcto",
                                      .texto =
                                          "As alterações feitas no lançamento somente serão visualizadas na "
                                          "consulta quando o processo for executado novamente.",
                                      .tipo = fw::TipoDialogo::Informacao,
                                      .botoes = {"Ok"}});
}

// Opens the maintenance screen a finding points to, placed on the record it names. The screen
// class and key column come from the finding's hidden columns. The opening is first offered to the
// client; if it is not taken there, the screen is created here and shown modally.
void TVornDPConferirLctoCtbDigitacao::AbrirAuditoria() {
    if (abaAtiva_ != kAbaSemAbas && abaAtiva_ != kAbaResumo) return;
    auto& ds = Resultado(kAuditoriaConferirLcto);
    if (!ds.Active() || ds.IsEmpty()) return;
    // Title rows and findings without an entry key have no record to open, so they are passed over
    // without an error.
    if (ds.FieldByName("ChaveLcto").IsNull() || ds.FieldByName("Titulo").AsInteger() == 1) return;
    const auto classe =
        ds.FieldByName("Cadastro").IsNull() ? std::string() : ds.FieldByName("Cadastro").AsString();
    const auto campo = ds.FieldByName("FieldNameChave").IsNull()
                           ? std::string()
                           : ds.FieldByName("FieldNameChave").AsString();
    const auto chave = ds.FieldByName("ChaveLcto").AsInt64();
    // Only a registered maintenance screen, selected by the key column the finding names.
    const auto* descritor = fw::AcharClasse(classe);
    if (classe.empty() || !descritor || !NomeSimplesConferirLcto(campo))
        throw fw::ENError(fmt::format("A auditoria não indica um cadastro para abrir: {}", classe));
    auto& sessao = GetSessao();
    const auto empresa = static_cast<long long>(codigoEmpresa_);
    // The lambda captures copies and not the grid or this object, so it opens the finding chosen
    // at the click even if the cursor has moved by the time it runs. The cast is by reference: a
    // class that is not a TnDMClientDataSet raises std::bad_cast.
    const bool noCliente = fw::PedirAberturaNoCliente(
        {.tipo = fw::PedidoAbertura::Tipo::Tela,
         .classe = classe,
         .preparar = [empresa, campo, chave](fw::TnDM& dm) {
             auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(dm);
             tela.SetVerificaSelecaoManual("CodigoEmpresa");
             tela.SetRegistroFixo(
                 {{"CODIGOEMPRESA", Variant(empresa)}, {campo, Variant(static_cast<long long>(chave))}});
             tela.FetchRegistros();
         }});
    if (!noCliente) {
        auto& instancias = sessao.Servico<fw::Instancias>();
        // Declared before the screen is created, so the screen and the selection value are removed
        // even if creation, opening or display fails. Without this the key would stay in the
        // session's selection after the screen is closed.
        struct Limpeza {
            fw::Sessao& sessao;
            std::string classe;
            std::string campo;
            ~Limpeza() {
                sessao.Servico<fw::Instancias>().DestruirDM(classe, kTagCadastroConferirLcto);
                sessao.Selecao().DeletarParam(campo);
            }
        } limpeza{sessao, classe, campo};
        auto& tela = instancias.CriarDMComo<fw::TnDMClientDataSet>(classe, nullptr, kTagCadastroConferirLcto);
        // The screen is told which columns to take from the selection, and the key is put there
        // before the data is opened or refreshed; in the reverse order it would load without this
        // record's key.
        tela.SetVerificaSelecaoManual("CODIGOEMPRESA;" + campo);
        sessao.Selecao().SetParam(campo, Variant(static_cast<long long>(chave)));
        if (tela.CDS().Active())
            tela.Refresh();
        else
            tela.Abrir();
        sessao.Servico<fw::FormulariosAbertos>().ShowFormModal(tela);
    }
    if (noCliente || !mostrarMsgAudi_) return;
    mostrarMsgAudi_ = false;
    sessao.Dialogos().Perguntar({.id = "TVornDPConferirLctoCtbDigitacao.AvisoAuditoria",
                                 .texto =
                                     "As alterações feitas nos dados da auditoria somente serão visualizadas "
                                     "na consulta quando o processo for executado novamente.",
                                 .tipo = fw::TipoDialogo::Informacao,
                                 .botoes = {"Ok"}});
}

// Minute of the day at which the window opens, with the seconds dropped so that the start is not
// cut: 08:30:45 gives 8 * 60 + 30 = 510.
int TVornDPConferirLctoCtbDigitacao::MinutoInicialImpressao(const fw::DataHora& inicio) {
    return inicio.Hora() * 60 + inicio.Minuto();
}

// Minute of the day at which the window closes, rounded to the nearest minute and then raised by
// one, so it lies above the real end: 18:00:00 gives 1080 + 1 = 1081, and 18:00:40 is 1080.67,
// rounded to 1081, giving 1082. Dividing by 1000.0 keeps the fraction that the rounding needs.
int TVornDPConferirLctoCtbDigitacao::MinutoFinalImpressao(const fw::DataHora& fim) {
    const auto segundos = fim.MilissegundosDoDia() / 1000.0;
    return static_cast<int>(std::lround(segundos / 60.0)) + 1;
}

// Prints the entries list as a report and returns what ShowReport gives. The result is empty when
// there is nothing to print or the user cancels. Failures are reported with a common heading in
// front of the original message.
std::optional<std::filesystem::path> TVornDPConferirLctoCtbDigitacao::ImprimirConferencia() {
    auto& ds = Resultado(kConfLctoConferirLcto);
    if (!ds.Active() || ds.IsEmpty()) return std::nullopt;
    const fw::PosicaoPreservada posicao(ds);
    try {
        const int modo = fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                                         {"Gráfico", "Texto", "Cancelar"},
                                         "TVornDPConferirLctoCtbDigitacao.ModoImpressao");
        // Button 0 is the graphic mode and 1 the text mode; "Cancelar" or any other answer ends
        // without a report.
        if (modo != 0 && modo != 1) return std::nullopt;
        const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
        // The window is read again from the parameters rather than from the fields ValidarDado
        // filled, so the report follows what the parameters hold at the time of printing. Text
        // that is not a date-time becomes an empty value here instead of an error.
        const auto momento = [&](const char* alias) {
            return fw::DataHora::TryParse(fw::Trim(texto(alias))).value_or(fw::DataHora());
        };
        const auto inicio = momento("pDataHoraInicial");
        const auto fim = momento("pDataHoraFinal");
        // Stands for the grid's data set in the report's parameters. It is kept in a local
        // variable so that it lives until ShowReport has returned.
        fw::ReferenciaRelatorio referencia(GetSessao(), ds);
        // Dates and times travel separately: the days as text and the hours as minutes of the day
        // from the two functions above. ReportFor is "1" for the graphic mode and "2" for text.
        fw::ParesRelatorio pares{{"ReportFor", modo == 0 ? "1" : "2"},
                                 {"pDataInicial", inicio.GetData().ToString()},
                                 {"pDataFinal", fim.GetData().ToString()},
                                 {"pTipoPeriodo", "2"},
                                 {"pHoraInicial", std::to_string(MinutoInicialImpressao(inicio))},
                                 {"pHoraFinal", std::to_string(MinutoFinalImpressao(fim))},
                                 {"pCodigoUsuario", texto("pCodigoUsuario")},
                                 {"pContaCtb", ""},
                                 {"pCodigoEstab", texto("pCodigoEstab")}};
        // These filters of the report have no counterpart in the review, so they are passed by
        // name with no value.
        for (const char* vazio :
             {"pValorMin", "pValorMax", "pChaveInicial", "pChaveFinal", "pCodigoHistCtb", "pComplementoHist",
              "pNumDocumento", "pCodigoOrigLctoCtb", "pCodigoLoteCtb"})
            pares.emplace_back(vazio, "");
        pares.emplace_back("pCodigoEmpresa", texto("pCodigoEmpresa"));
        pares.emplace_back("pOrdem", "1");
        pares.emplace_back("pClientRefer", referencia.Texto());
        return fw::ShowReport(GetSessao(), "VornRRConferenciaLanc", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        // A question still waiting for its answer is passed on unchanged. Caught by the handler
        // below, it would be turned into a printing error and the caller could no longer recognise
        // it.
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

// Registers the class under its name when the program loads. kDeclConferirLcto has to stay above
// this line: objects of one source file are initialised in the order they are written, and the
// list of actions is built from the declaration.
static const fw::RegistrarClasse<TVornDPConferirLctoCtbDigitacao> regDPConferirLctoCtbDigitacao{
    kClasseConferirLcto, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclConferirLcto, kClasseConferirLcto)};

} // namespace vorn
