/*
 * Turns credit entries on configured accounts into rows of EFDF100DEMAISDOC. PrepararInsercao
 * builds a template row with the values the run shares and takes the first sequence;
 * InserirRegistro copies the template, fills in the entry's own columns and appends the result to
 * a flat buffer. GravarPendentes empties that buffer into the table whenever it is full and once
 * more at the end. The enum of positions, the column list and the SELECT's field order have to
 * agree, since values are matched by position alone.
 */
#include "core/integrations/VornIntegraCtbFiscalDemaisDocumentosF100F525_U.h"

#include "core/integrations/VornIntegraCtbFiscalSQLs_U.h"
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/LeituraEmLotes.h"
#include "framework/db/RowSet.h"

namespace vorn {
namespace {

// Written on each generated row and used again as a filter by the delete, so a new run removes
// only rows of this origin and leaves those with another ORIGEMDADO alone.
constexpr int kOrigemDadoIntegracaoF100 = 1;
constexpr int kSimF100 = 1;
constexpr int kNaoF100 = 0;
constexpr int kCstSemIncidenciaF100 = 8;
constexpr int kRegimeIndOperUmF100 = 1;
// Rows taken before they are written, and rows per insert (24 values each).
constexpr std::size_t kLinhasPendentesF100 = 5000;
constexpr std::size_t kLinhasPorInsertF100 = 100;

// Positions of the row's values (TVornIntegraCtbFiscalSQLs::ColunasF100F525).
enum ColunaF100 : std::size_t {
    // The order is the contract with ColunasF100F525: a column added or moved there needs the same
    // change here, or later values land in the wrong columns.
    kColunaEmpresaF100,
    kColunaEstabF100,
    kColunaSeqF100,
    kColunaIndOperF100,
    kColunaConsideraProporcF100,
    kColunaProdutoF100,
    kColunaCompensaRetencaoF100,
    kColunaDataF100,
    kColunaValorOperF100,
    kColunaBaseCalculoF100,
    kColunaCstF100,
    kColunaAliqPisF100,
    kColunaValorPisF100,
    kColunaTipoDebitoF100,
    kColunaCstCofinsF100,
    kColunaAliqCofinsF100,
    kColunaValorCofinsF100,
    kColunaTipoDebitoCofinsF100,
    kColunaContaF100,
    kColunaDescricaoF100,
    kColunaCompensaCredF100,
    kColunaOrigemCreditoF100,
    kColunaOrigemDadoF100,
    kColunaDetalharDimobF100,
};

// Null is kept apart from zero, so a product without a CST does not end up with CST 0 in the row.
std::optional<int> InteiroOuNuloF100(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? std::nullopt : std::optional<int>(static_cast<int>(c.GetInt64(i)));
}

std::optional<fw::Decimal> DecimalOuNuloF100(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? std::nullopt : std::optional<fw::Decimal>(c.GetDecimal(i));
}

std::string TextoF100(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? std::string() : c.GetTexto(i);
}

fw::Variant VarianteF100(const std::optional<int>& v) {
    return v ? fw::Variant(*v) : fw::Variant();
}

fw::Variant VarianteF100(const std::optional<fw::Decimal>& v) {
    return v ? fw::Variant(*v) : fw::Variant();
}

// Undoes what TextoF100 did to a null on reading: an empty text goes back to the table as null.
fw::Variant TextoOuNuloF100(const std::string& v) {
    return v.empty() ? fw::Variant() : fw::Variant(v);
}

} // namespace

TVornIntegraCtbFiscalDemaisDocumentosF100F525::TVornIntegraCtbFiscalDemaisDocumentosF100F525() = default;
TVornIntegraCtbFiscalDemaisDocumentosF100F525::~TVornIntegraCtbFiscalDemaisDocumentosF100F525() = default;

std::unique_ptr<IIntegrarCtbFiscal> TVornIntegraCtbFiscalDemaisDocumentosF100F525::New() {
    return std::make_unique<TVornIntegraCtbFiscalDemaisDocumentosF100F525>();
}

int TVornIntegraCtbFiscalDemaisDocumentosF100F525::IndicadorOperacao(int regimeApuracao,
                                                                     std::optional<int> cstSaida) {
    // The regime is tested first, so with regime 1 even CST 8 gives 1. Under another regime CST 8
    // gives 2, and a product without a CST gives 1, because an empty optional never equals 8.
    if (regimeApuracao == kRegimeIndOperUmF100) return 1;
    return cstSaida == kCstSemIncidenciaF100 ? 2 : 1;
}

fw::Decimal TVornIntegraCtbFiscalDemaisDocumentosF100F525::ValorTributo(const fw::Decimal& valor,
                                                                        const fw::Decimal& aliquota) {
    // The quotient keeps 12 decimals so that only the last step rounds to cents. For a value of
    // 10.00 at 0.65: 6.5 / 100 = 0.065, which becomes 0.07.
    return fw::RoundValor((valor * aliquota).Divide(fw::Decimal(100), 12), 2);
}

std::string TVornIntegraCtbFiscalDemaisDocumentosF100F525::GetMensagemProgresso() const {
    return "Gerando lançamentos Demais Documentos (F100/F525)...";
}

std::unique_ptr<fw::Comando>
TVornIntegraCtbFiscalDemaisDocumentosF100F525::CarregarLancamentosCtb(fw::Conexao& con) {
    auto leitura =
        fw::PrepararLeituraEmLotes(con, TVornIntegraCtbFiscalSQLs::GetSQLLancamentoContabilF100F525());
    const auto& p = Params();
    leitura->Bind("pLancamento",
                  TnLancamentosCtbFisEnum::EnumToValue(TnLancamentosCtbFis::lcfDemaisDocumentos));
    leitura->Bind("pCodigoEmpresa", p.CodigoEmpresa);
    leitura->Bind("pDataInicial", p.DataInicial);
    leitura->Bind("pDataFinal", p.DataFinal);
    leitura->Abrir();
    return leitura;
}

LancamentoCtbFis
TVornIntegraCtbFiscalDemaisDocumentosF100F525::LancamentoCorrente(const fw::Comando& c) const {
    // Fields are read by their position in the SELECT of GetSQLLancamentoContabilF100F525; a field
    // inserted in the middle there shifts all the indexes after it.
    return {.data = c.Valor(0).AsData(),
            .valor = c.GetDecimal(1),
            .codigoProduto = c.GetInt64(2),
            .cstSaida = InteiroOuNuloF100(c, 3),
            .aliqPis = DecimalOuNuloF100(c, 4),
            .tipoDebito = TextoF100(c, 5),
            .cstCofins = InteiroOuNuloF100(c, 6),
            .aliqCofins = DecimalOuNuloF100(c, 7),
            .tipoDebitoCofins = TextoF100(c, 8),
            .contaEfdRec = TextoF100(c, 9)};
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::PrepararInsercao(fw::Conexao& con) {
    // What every row of the run shares is taken once; a row fills in the rest.
    const auto& p = Params();
    // Starts with a null in every column, so a position that neither this method nor
    // InserirRegistro fills is written as null.
    FComuns.assign(TVornIntegraCtbFiscalSQLs::ColunasF100F525().size(), fw::Variant());
    FComuns[kColunaEmpresaF100] = fw::Variant(p.CodigoEmpresa);
    FComuns[kColunaEstabF100] = fw::Variant(p.CodigoEstab);
    FComuns[kColunaConsideraProporcF100] = fw::Variant(kSimF100);
    FComuns[kColunaCompensaRetencaoF100] = fw::Variant(kSimF100);
    FComuns[kColunaDescricaoF100] = fw::Variant("Demais receitas auferidas");
    FComuns[kColunaCompensaCredF100] = fw::Variant(kSimF100);
    FComuns[kColunaOrigemCreditoF100] = fw::Variant(kNaoF100);
    FComuns[kColunaOrigemDadoF100] = fw::Variant(kOrigemDadoIntegracaoF100);
    // This flag is bound as the text "0", unlike the numeric flags above.
    FComuns[kColunaDetalharDimobF100] = fw::Variant(std::to_string(kNaoF100));
    FPendentes.clear();
    // Room for a full buffer, 5000 rows × 24 columns = 120000 values, is taken up front so that
    // appending rows does not keep reallocating.
    FPendentes.reserve(kLinhasPendentesF100 * FComuns.size());
    FSequencia = static_cast<int>(
        con.ExecuteQuery(TVornIntegraCtbFiscalSQLs::GetSQLProximaSequencia())->Valor(0, 0).AsInt64());
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::ExcluirIntegracaoAnterior(fw::Conexao& con) {
    const auto& p = Params();
    // The values are bound by position, in the order the parameters appear in the statement.
    con.ExecuteDirect(TVornIntegraCtbFiscalSQLs::GetSQLDeleteF100F525(),
                      {fw::Variant(p.CodigoEmpresa), fw::Variant(p.CodigoEstab), fw::Variant(p.DataInicial),
                       fw::Variant(p.DataFinal), fw::Variant(kOrigemDadoIntegracaoF100)});
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::InserirRegistro(fw::Conexao& con,
                                                                    const LancamentoCtbFis& l) {
    // A product without a rate gets a null tax value; a rate of zero gets a calculated 0.00.
    const auto tributo = [&](const std::optional<fw::Decimal>& aliquota) {
        return aliquota ? fw::Variant(ValorTributo(l.valor, *aliquota)) : fw::Variant();
    };
    // Kept as an index, not an iterator, because the insert below may move the buffer.
    const auto inicio = FPendentes.size();
    FPendentes.insert(FPendentes.end(), FComuns.begin(), FComuns.end());
    const auto coluna = [&](std::size_t c) -> fw::Variant& { return FPendentes[inicio + c]; };
    coluna(kColunaSeqF100) = fw::Variant(FSequencia);
    coluna(kColunaIndOperF100) = fw::Variant(IndicadorOperacao(Params().RegimeApuracao, l.cstSaida));
    coluna(kColunaProdutoF100) = fw::Variant(l.codigoProduto);
    coluna(kColunaDataF100) = fw::Variant(l.data);
    coluna(kColunaValorOperF100) = fw::Variant(l.valor);
    // The calculation base is the full value of the entry, with no deduction.
    coluna(kColunaBaseCalculoF100) = fw::Variant(l.valor);
    coluna(kColunaCstF100) = VarianteF100(l.cstSaida);
    coluna(kColunaAliqPisF100) = VarianteF100(l.aliqPis);
    coluna(kColunaValorPisF100) = tributo(l.aliqPis);
    coluna(kColunaTipoDebitoF100) = TextoOuNuloF100(l.tipoDebito);
    coluna(kColunaCstCofinsF100) = VarianteF100(l.cstCofins);
    coluna(kColunaAliqCofinsF100) = VarianteF100(l.aliqCofins);
    coluna(kColunaValorCofinsF100) = tributo(l.aliqCofins);
    coluna(kColunaTipoDebitoCofinsF100) = TextoOuNuloF100(l.tipoDebitoCofins);
    coluna(kColunaContaF100) = TextoOuNuloF100(l.contaEfdRec);
    // Counted in memory, so the table is asked for its highest number only once per run: a first
    // number of 701 gives the next rows 702, 703 and so on.
    ++FSequencia;
    // The limit is in values, not rows: the buffer is written when it reaches 120000 values, that
    // is, after the 5000th row.
    if (FPendentes.size() >= kLinhasPendentesF100 * FComuns.size()) GravarPendentes(con);
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::ConcluirInsercao(fw::Conexao& con) {
    GravarPendentes(con);
}

// The rows taken so far, a block of rows per statement.
void TVornIntegraCtbFiscalDemaisDocumentosF100F525::GravarPendentes(fw::Conexao& con) {
    const auto& colunas = TVornIntegraCtbFiscalSQLs::ColunasF100F525();
    const auto largura = colunas.size();
    // The buffer is flat, so the number of rows is its size over the column count, and row i
    // starts at i × 24; row 2, for example, takes values 48 to 71.
    fw::InserirEmBlocos(
        con, TVornIntegraCtbFiscalSQLs::kTabelaF100F525, colunas, FPendentes.size() / largura,
        [&](std::size_t i, std::vector<fw::Variant>& destino) {
            const auto linha = FPendentes.begin() + static_cast<std::ptrdiff_t>(i * largura);
            destino.insert(destino.end(), linha, linha + static_cast<std::ptrdiff_t>(largura));
        },
        {}, kLinhasPorInsertF100);
    // Must follow the write, or the same rows would be inserted again at the next flush.
    FPendentes.clear();
}

} // namespace vorn
