#include "reconciliation/open_finance_cards/VornUtilEqualsFuncoes_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kMsgBandeiraIndividualizada =
    "A operadora está cadastrada para gerar Lançamentos Contábeis de forma individualizada por Bandeira. "
    "Para "
    "consolidar os lançamentos por Bandeira com a opção 0=Todas, é necessário excluir as configurações "
    "existentes";
constexpr const char* kMsgBandeiraAglomerada =
    "A operadora já possui cadastrado para gerar lançamentos contábeis com aglomerado de bandeiras.";
constexpr const char* kMsgPagamentoIndividualizado =
    "A configuração está cadastrada para gerar Lançamentos Contábeis de forma individualizada por Formas de "
    "Pagamento. Para consolidar os lançamentos por Forma de Pagamento com a opção 0=Todas, é necessário "
    "excluir "
    "as formas de pagamento existentes";
constexpr const char* kMsgPagamentoAglomerado = "A configuração já possui cadastrado para gerar lançamentos "
                                                "contábeis com aglomerado de Formas de Pagamento.";

// Only the configuration tables of this library; the name goes into the statement.
bool TabelaCfgEquals(std::string_view tabela) {
    return tabela == "CFGVENDASEQUALS" || tabela == "CFGRECEBIMENTOEQUALS" ||
           tabela == TVornUtilEqualsFuncoes::kCfgVendasDet ||
           tabela == TVornUtilEqualsFuncoes::kCfgRecebimentoDet;
}

bool ExisteCfgEquals(fw::Conexao& con, std::string_view tabela, const std::string& condicao,
                     const std::vector<fw::Variant>& valores) {
    if (!TabelaCfgEquals(tabela))
        throw fw::ENError("Tabela de configuração desconhecida: " + std::string(tabela));
    const auto rs = con.ExecuteQuery("SELECT 1 FROM " + std::string(tabela) + " WHERE " + condicao, valores);
    return rs->RecordCount() > 0;
}

fw::Variant ValorCfgEquals(fw::TnClientDataSet& ds, const std::vector<fw::Variant>* valores,
                           const char* campo) {
    for (std::size_t i = 0; i < ds.Fields().size(); ++i)
        if (fw::MesmoTexto(ds.Fields()[i].Nome(), campo))
            return valores ? (*valores)[i] : ds.Fields()[i].Value();
    return {};
}

LinhaCfgEquals LinhaCfgDe(fw::TnClientDataSet& ds, const std::vector<fw::Variant>* valores) {
    return {.empresa = ValorCfgEquals(ds, valores, "CODIGOEMPRESA"),
            .estab = ValorCfgEquals(ds, valores, "CODIGOESTAB"),
            .operadora = ValorCfgEquals(ds, valores, "CODIGOOPERADORA"),
            .bandeira = ValorCfgEquals(ds, valores, "CODIGOBANDEIRA"),
            .pagamento = ValorCfgEquals(ds, valores, "CODIGOPAGAMENTO"),
            .tabela = ValorCfgEquals(ds, valores, "CODIGOTABCTBFIS")};
}

std::int64_t InteiroCfgEquals(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

} // namespace

LinhaCfgEquals LinhaCfgEquals::DoDataSet(fw::TnClientDataSet& ds) {
    return LinhaCfgDe(ds, nullptr);
}

LinhaCfgEquals LinhaCfgEquals::DaAlteracao(fw::TnClientDataSet& ds, const fw::Alteracao& alteracao) {
    return LinhaCfgDe(ds, &alteracao.novos);
}

TVornUtilEqualsFuncoes::TVornUtilEqualsFuncoes(fw::Conexao& con, std::string tabela)
    : con_(con), tabela_(std::move(tabela)) {}

bool TVornUtilEqualsFuncoes::EhRecebimento() const {
    return tabela_ == kCfgRecebimentoDet;
}

void TVornUtilEqualsFuncoes::TravarOperadora(fw::Conexao& con, const fw::Variant& operadora) {
    fw::TravarLinhas(con, "OPERADORAEQUALS", "CODIGOOPERADORA = :pCodigoOperadora", {operadora});
}

void TVornUtilEqualsFuncoes::ValidarBandeiraConsolidada(fw::Conexao& con, std::string_view tabela,
                                                        const LinhaCfgEquals& linha, bool inserindo) {
    std::string condicao = "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND "
                           "CODIGOOPERADORA = :pCodigoOperadora";
    const bool todas = InteiroCfgEquals(linha.bandeira) == 0;
    if (!todas) condicao += " AND CODIGOBANDEIRA = 0";
    // A saved row for all brands is edited freely.
    if (todas && !inserindo) return;
    if (ExisteCfgEquals(con, tabela, condicao, {linha.empresa, linha.estab, linha.operadora}))
        throw fw::EnField("CODIGOBANDEIRA", todas ? kMsgBandeiraIndividualizada : kMsgBandeiraAglomerada);
}

bool TVornUtilEqualsFuncoes::Existe(const LinhaCfgEquals& linha, bool comPagamento, bool pagamentoZero,
                                    bool comTabela) {
    std::string condicao =
        "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND CODIGOBANDEIRA = "
        ":pCodigoBandeira AND CODIGOOPERADORA = :pCodigoOperadora";
    std::vector<fw::Variant> valores{linha.empresa, linha.estab, linha.bandeira, linha.operadora};
    if (comPagamento) {
        condicao += " AND CODIGOPAGAMENTO = :pCodigoPagamento";
        valores.push_back(pagamentoZero ? fw::Variant(0) : linha.pagamento);
    }
    if (comTabela) {
        condicao += " AND CODIGOTABCTBFIS = :pCodigoTabCtbFis";
        valores.push_back(linha.tabela);
    }
    return ExisteCfgEquals(con_, tabela_, condicao, valores);
}

void TVornUtilEqualsFuncoes::ValidarFormaPagamentoCadastrada(const LinhaCfgEquals& linha) {
    if (!Existe(linha, true, false, EhRecebimento())) return;
    if (EhRecebimento())
        throw fw::EnField("CODIGOTABCTBFIS",
                          "Não é possível informar a mesma Tabela Contábil para a mesma Forma de Pagamento");
    throw fw::EnField("CODIGOPAGAMENTO",
                      fmt::format("Forma de pagamento {} já cadastrada.", InteiroCfgEquals(linha.pagamento)));
}

void TVornUtilEqualsFuncoes::ValidarFormaPagamento(const LinhaCfgEquals& linha) {
    if (InteiroCfgEquals(linha.pagamento) == 0) {
        if (Existe(linha, false, false, EhRecebimento()))
            throw fw::EnField("CODIGOPAGAMENTO", kMsgPagamentoIndividualizado);
        return;
    }
    if (Existe(linha, true, true, EhRecebimento()))
        throw fw::EnField("CODIGOPAGAMENTO", kMsgPagamentoAglomerado);
}

void TVornUtilEqualsFuncoes::ValidarDado(const LinhaCfgEquals& linha, bool inserindo) {
    if (!inserindo) return;
    ValidarFormaPagamentoCadastrada(linha);
    ValidarFormaPagamento(linha);
}

} // namespace vorn
