#include "core/integrations/VornIntegraCtbFiscalDemaisDocumentosF100F525_U.h"

#include "core/integrations/VornIntegraCtbFiscalSQLs_U.h"
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/LeituraEmLotes.h"
#include "framework/db/RowSet.h"

namespace vorn {
namespace {

constexpr int kOrigemDadoIntegracaoF100 = 1;
constexpr int kSimF100 = 1;
constexpr int kNaoF100 = 0;
constexpr int kCstSemIncidenciaF100 = 8;
constexpr int kRegimeIndOperUmF100 = 1;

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
    if (regimeApuracao == kRegimeIndOperUmF100) return 1;
    return cstSaida == kCstSemIncidenciaF100 ? 2 : 1;
}

fw::Decimal TVornIntegraCtbFiscalDemaisDocumentosF100F525::ValorTributo(const fw::Decimal& valor,
                                                                        const fw::Decimal& aliquota) {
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
    FInsercao = con.Preparar(TVornIntegraCtbFiscalSQLs::GetSQLInsertF100F525());
    // What every row of the run shares is bound once; the statement keeps it between rows.
    const auto& p = Params();
    FInsercao->Bind("pCodigoEmpresa", p.CodigoEmpresa);
    FInsercao->Bind("pCodigoEstab", p.CodigoEstab);
    FInsercao->Bind("pConsideraProporc", kSimF100);
    FInsercao->Bind("pCompensaRetencao", kSimF100);
    FInsercao->Bind("pDescricao", "Demais receitas auferidas");
    FInsercao->Bind("pCompensaCred", kSimF100);
    FInsercao->Bind("pOrigemCredito", kNaoF100);
    FInsercao->Bind("pOrigemDado", kOrigemDadoIntegracaoF100);
    FInsercao->Bind("pDetalharDimob", std::to_string(kNaoF100));
    FSequencia = static_cast<int>(
        con.ExecuteQuery(TVornIntegraCtbFiscalSQLs::GetSQLProximaSequencia())->Valor(0, 0).AsInt64());
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::ExcluirIntegracaoAnterior(fw::Conexao& con) {
    const auto& p = Params();
    con.ExecuteDirect(TVornIntegraCtbFiscalSQLs::GetSQLDeleteF100F525(),
                      {fw::Variant(p.CodigoEmpresa), fw::Variant(p.CodigoEstab), fw::Variant(p.DataInicial),
                       fw::Variant(p.DataFinal), fw::Variant(kOrigemDadoIntegracaoF100)});
}

void TVornIntegraCtbFiscalDemaisDocumentosF100F525::InserirRegistro(const LancamentoCtbFis& l) {
    const auto tributo = [&](const std::optional<fw::Decimal>& aliquota) {
        return aliquota ? fw::Variant(ValorTributo(l.valor, *aliquota)) : fw::Variant();
    };
    auto& ins = *FInsercao;
    ins.Bind("pSeq", FSequencia);
    ins.Bind("pIndOper", IndicadorOperacao(Params().RegimeApuracao, l.cstSaida));
    ins.Bind("pCodigoProduto", l.codigoProduto);
    ins.Bind("pDataLctoFis", l.data);
    ins.Bind("pValorOper", l.valor);
    ins.Bind("pBaseCalculo", l.valor);
    ins.Bind("pCst", VarianteF100(l.cstSaida));
    ins.Bind("pAliqPis", VarianteF100(l.aliqPis));
    ins.Bind("pValorPis", tributo(l.aliqPis));
    ins.Bind("pTipoDebito", TextoOuNuloF100(l.tipoDebito));
    ins.Bind("pCstCofins", VarianteF100(l.cstCofins));
    ins.Bind("pAliqCofins", VarianteF100(l.aliqCofins));
    ins.Bind("pValorCofins", tributo(l.aliqCofins));
    ins.Bind("pTipoDebitoCofins", TextoOuNuloF100(l.tipoDebitoCofins));
    ins.Bind("pContaCtb", TextoOuNuloF100(l.contaEfdRec));
    ins.Executar();
    ++FSequencia;
}

} // namespace vorn
