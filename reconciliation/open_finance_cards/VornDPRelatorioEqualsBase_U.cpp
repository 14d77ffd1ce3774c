/*
 * Gives the card reconciliation reports their common parameters, checks and run, leaving the
 * columns and the query engine to each report. A report builds its declaration with the helpers
 * here and supplies its engine through CriarEngine. ValidarDado holds the conditions on
 * registration and dates, and ExecutarProcesso does not repeat them, so it relies on that check
 * having passed. The engine writes its rows straight into the result dataset.
 */
#include "reconciliation/open_finance_cards/VornDPRelatorioEqualsBase_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

namespace vorn {
namespace {

constexpr const char* kNaoCredenciadaRelatorioEquals =
    "Empresa não credenciada, acesse o menu Cadastros, na rotina: Áreas de Trabalho > Conciliação de Cartão.";

// Returns a fresh list for each report. The aliases are read by name in ValidarDado and
// ExecutarProcesso, so they must change together.
std::vector<fw::ItemParam> ItensRelatorioEquals() {
    return {{.alias = "pCodigoEmpresa",
             .tipo = fw::TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .requerido = true},
            {.alias = "pCodigoEstab",
             .tipo = fw::TipoItemParam::Inteiro,
             .dicionario = "CODIGOESTAB",
             .requerido = true},
            fw::ItemDataConsulta("pDataInicio", "Data Inicial"),
            fw::ItemDataConsulta("pDataFim", "Data Final"),
            {.alias = "pOperadora",
             .caption = "Operadora",
             .tipo = fw::TipoItemParam::Inteiro,
             .dicionario = "CODIGOOPERADORA",
             .requerido = true},
            // 0 stands for every brand.
            {.alias = "pBandeira",
             .caption = "Bandeira",
             .tipo = fw::TipoItemParam::Inteiro,
             .dicionario = "CODIGOBANDEIRA",
             .padrao = "0",
             .requerido = true,
             .conferirConsulta = false}};
}

} // namespace

fw::DeclaracaoProcesso
TVornDPRelatorioEqualsBase::DeclaracaoRelatorio(std::string caption, int ordem,
                                                std::vector<fw::CampoResultado> campos) {
    // caption is copied because both the process and its menu use it, while campos is used once
    // and can be moved.
    return {.caption = caption,
            .itens = ItensRelatorioEquals(),
            .resultados = {{.nome = kResultado, .campos = std::move(campos), .sinteticas = std::nullopt}},
            .verificaSelecao = "CodigoEmpresa",
            .menus = {{.categoria = "00 Áreas de Trabalho\\02 Conciliação de Cartão\\04 Relatórios",
                       .caption = caption,
                       .ordem = ordem,
                       .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao"}}};
}

fw::CampoResultado TVornDPRelatorioEqualsBase::TextoRelatorio(std::string nome, int tamanho,
                                                              std::string caption) {
    return {.nome = std::move(nome),
            .tipo = fw::TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

fw::CampoResultado TVornDPRelatorioEqualsBase::NumeroRelatorio(std::string nome, int escala,
                                                               std::string caption) {
    // The format's three sections serve positive, negative and zero values, so -1234.5 is shown in
    // parentheses with two decimals. The format is fixed: escala sets the field's scale but not
    // the decimals displayed.
    return {.nome = std::move(nome),
            .tipo = fw::TipoCampo::FMTBcd,
            .tamanho = 18,
            .escala = escala,
            .caption = std::move(caption),
            .formato = "#,##0.00;(#,##0.00);#,##0.00"};
}

// Stops the report by raising an error before any query to the service. The registration is
// checked first, so an unregistered establishment gets that message even if its dates are wrong
// too.
void TVornDPRelatorioEqualsBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // COALESCE turns a null code into 0, so a row whose code is still null or 0 counts as not
    // registered.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM CREDENCIAMENTOEMPEQUALS WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :f AND "
        "COALESCE(CODIGOEQUALS, 0) > 0",
        {fw::Variant(Param("pCodigoEmpresa").GetAsInteger()),
         fw::Variant(Param("pCodigoEstab").GetAsInteger())});
    if (rs->IsEmpty()) throw fw::ENError(kNaoCredenciadaRelatorioEquals);
    const auto inicio = Param("pDataInicio").GetAsDate();
    const auto fim = Param("pDataFim").GetAsDate();
    if (fim < inicio) throw fw::EnParam("pDataFim", "A Data Final deve ser maior ou igual à Data Inicial.");
    // The difference leaves out the first day: 1 to 31 January gives 30, and equal dates give 0,
    // which is accepted.
    if (fim.Serial() - inicio.Serial() > kMaxDiasRelatorio)
        throw fw::EnParam("pDataFim", "O intervalo de datas informado ultrapassa o limite de 120 dias.");
}

void TVornDPRelatorioEqualsBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& ds = Resultado(kResultado);
    // Emptied before the try block, so a failed query does not leave the rows of the previous run
    // on display.
    ds.EmptyDataSet();
    try {
        const int empresa = Param("pCodigoEmpresa").GetAsInteger();
        const int estab = Param("pCodigoEstab").GetAsInteger();
        const auto inscricao = GetSessao().GetConexao().ExecuteQuery(
            "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :f",
            {fw::Variant(empresa), fw::Variant(estab)});
        // The CNPJ is sent without punctuation. If the establishment is not found, it goes as an
        // empty text and the query still runs.
        const TnRecordDadosParam params{
            .CodigoEstab = estab,
            .DataInicio = Param("pDataInicio").GetAsDate(),
            .DataFim = Param("pDataFim").GetAsDate(),
            .CNPJ = inscricao->IsEmpty() ? std::string()
                                         : fw::LimparStrToInscricaoFederal(inscricao->Valor(0, 0).AsString()),
            .Operadora = Param("pOperadora").GetAsInteger(),
            .Bandeira = Param("pBandeira").GetAsInteger()};
        // Declared before the engine that is built on it, so it is destroyed after the engine.
        TVornRestRequestIntegracaoEqualsCredenciamento cliente(GetSessao().Config(), ControleMensagem());
        auto engine = CriarEngine(cliente);
        // The engine needs its target dataset and its parameters before Executar runs the query.
        engine->DataSet(ds);
        engine->SetParams(params);
        engine->Executar();
    } catch (const std::exception& e) {
        // The error becomes a message and is not rethrown, so the process ends normally, with
        // whatever rows the engine had written by then.
        MsgTree(fw::TipoMensagem::Erro,
                std::string("Encontrado Problema ao Executar a Consulta: ") + e.what());
    }
}

} // namespace vorn
