/*
 * Builds the field declarations that the Open Finance line registers have in common and checks the
 * sign of a typed amount. The field functions return fresh values, so a register can put the
 * pieces together with its own captions, default nature and required flag. Table column and screen
 * definition are declared side by side and may differ, as with an amount required on the screen
 * and nullable in the table. TVornDMOpenFinanceLinha adds the rule between two fields: the amount
 * carries no sign because NATURLCTO holds it.
 */
#include "reconciliation/open_finance_cards/CamposLinhaOpenFinance.h"

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Excecoes.h"

namespace vorn {

std::vector<fw::CampoTela> CamposChaveLinhaOpenFinance(std::string captionEstab, std::string captionConta,
                                                       std::string captionData) {
    return {
        {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
        {.nome = "CODIGOESTAB", .caption = std::move(captionEstab), .required = true},
        {.nome = "CONTACTB",
         .caption = std::move(captionConta),
         .required = true,
         .escolhaConsulta = fw::CampoTela::EscolhaConsulta{"TIPOCONTA", fw::Variant(2)}},
        {.nome = "DATALCTO", .dicionario = "DICDATA", .caption = std::move(captionData), .required = true},
        {.nome = "SEQLCTO",
         .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
         .definicao = fw::TnFieldDefinicao{
             .caption = "Sequência", .tipo = fw::TipoCampo::Integer, .tamanho = 4, .autoIncrementar = true}}};
}

fw::CampoTela CampoIdentificadorLinhaOpenFinance() {
    return {.nome = "IDENTIFLCTO", .coluna = fw::ColunaTexto(255), .caption = "Identificador"};
}

fw::CampoTela CampoNaturezaLinhaOpenFinance(std::optional<int> padrao) {
    fw::CampoTela campo = fw::CampoDefinido("NATURLCTO", {.caption = "Natureza Lançamento",
                                                          .tipo = fw::TipoCampo::Smallint,
                                                          .tamanho = 2,
                                                          .required = true,
                                                          .listaValores = "Débito=1;Crédito=-1"});
    campo.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false};
    // With a default of -1 the column gets the text "-1" and the screen the number -1. Without one
    // neither side has a default, and the required field waits for a choice.
    if (padrao) {
        campo.coluna->padrao = std::to_string(*padrao);
        campo.padrao = fw::Variant(*padrao);
    }
    return campo;
}

fw::CampoTela CampoValorLinhaOpenFinance(bool obrigatorio) {
    fw::CampoTela campo = fw::CampoDefinido("VALORLCTO", {.caption = "Valor",
                                                          .tipo = fw::TipoCampo::FMTBcd,
                                                          .precisao = 18,
                                                          .escala = 2,
                                                          .required = obrigatorio,
                                                          .displayFormat = "#,##0.00"});
    // The column stays nullable whatever `obrigatorio` says: that flag reaches the screen
    // definition alone.
    campo.coluna =
        fw::ColunaCampo{.tipo = fw::TipoColuna::Decimal, .tamanho = 18, .escala = 2, .notNull = false};
    return campo;
}

std::vector<fw::CampoTela> CamposConciliacaoLinhaOpenFinance() {
    // ORIGEMDADO repeats one value in two forms: the column default "2" and the screen default
    // kOrigemDigitadaOpenFinance. They must change together, or a line inserted without an origin
    // would differ from a typed one.
    return {
        {.nome = "CONCILLCTOCTB",
         .coluna =
             fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 1, .notNull = false, .padrao = "'0'"},
         .definicao = fw::DefinicaoSimNao("Lançamento Conciliado", "0"),
         .readOnly = true},
        // The matched entry's key, set by the reconciliation, never drawn here.
        {.nome = "CHAVELCTOCTB",
         .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
         .definicao = fw::TnFieldDefinicao{.caption = "Lançamento Contábil", .tipo = fw::TipoCampo::Largeint},
         .readOnly = true},
        {.nome = "ORIGEMDADO",
         .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = true, .padrao = "2"},
         .required = true,
         .readOnly = true,
         .visible = false,
         .padrao = fw::Variant(kOrigemDigitadaOpenFinance)}};
}

// Runs after the base validation. Null and zero pass here; -150.00 is refused, and a credit of
// that amount is entered as 150.00 with nature -1.
void TVornDMOpenFinanceLinha::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& valor = CDS().FieldByName("VALORLCTO");
    if (!valor.IsNull() && valor.AsDecimal().Sign() < 0)
        throw fw::EnField("VALORLCTO",
                          "O valor do lançamento deve ser positivo: a natureza diz se é débito ou "
                          "crédito.");
}

} // namespace vorn
