#include "reconciliation/open_finance_cards/VornAtualizarDadosEquals_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/RespostaJson.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoNomeEquals = 20;

struct ItemReferenciaEquals {
    std::int64_t codigo = 0;
    std::string nome;
};

const char* NomeListaEquals(TnTipoAtualizacao origem) {
    switch (origem) {
    case TnTipoAtualizacao::Bandeira:
        return "bandeiras";
    case TnTipoAtualizacao::Operadora:
        return "adquirentes";
    case TnTipoAtualizacao::FormaPagamento:
        return "formas de pagamento";
    }
    return "";
}

std::string InsertReferenciaEquals(TnTipoAtualizacao origem) {
    switch (origem) {
    case TnTipoAtualizacao::Bandeira:
        return TVornIntegracaoApiEqualsSQL::GetSQLInsertBandeirasEquals();
    case TnTipoAtualizacao::Operadora:
        return TVornIntegracaoApiEqualsSQL::GetSQLInsertOperadorasEquals();
    case TnTipoAtualizacao::FormaPagamento:
        return TVornIntegracaoApiEqualsSQL::GetSQLInsertFormaPagamentoEquals();
    }
    return {};
}

// Every element an object with an integer "id" that fits the code column and a text "nome".
std::vector<ItemReferenciaEquals> LerListaEquals(const nlohmann::json& doc, const char* lista) {
    const auto invalida = [&](const std::string& detalhe) {
        return fw::ENError(std::string("A lista de ") + lista +
                           " da plataforma de cartões não pôde ser lida: " + detalhe);
    };
    if (!doc.is_array()) throw invalida("a resposta não é uma lista JSON");
    std::vector<ItemReferenciaEquals> itens;
    for (const auto& e : doc) {
        if (!e.is_object()) throw invalida("um elemento não é um objeto");
        const auto id = e.find("id");
        const auto nome = e.find("nome");
        if (id == e.end() || !id->is_number_integer())
            throw invalida("o campo \"id\" não é um número inteiro");
        if (nome == e.end() || !nome->is_string()) throw invalida("o campo \"nome\" não é um texto");
        const auto codigo = id->get<std::int64_t>();
        if (codigo < 0 || codigo > std::numeric_limits<std::int16_t>::max())
            throw invalida("o código " + std::to_string(codigo) + " está fora do intervalo aceito");
        itens.push_back({codigo, fw::CortarUTF8(nome->get<std::string>(), kTamanhoNomeEquals)});
    }
    return itens;
}

} // namespace

TVornAtualizarDadosEquals::TVornAtualizarDadosEquals(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
    : sessao_(sessao), mensagens_(mensagens) {}

void TVornAtualizarDadosEquals::Executar() {
    CarregarCNPJ();
    BuscarBandeiras();
    BuscarOperadoras();
    BuscarFormasPagamento();
}

void TVornAtualizarDadosEquals::BuscarBandeiras() {
    origem_ = TnTipoAtualizacao::Bandeira;
    BuscarLista("/parceiro/bandeiras");
}

void TVornAtualizarDadosEquals::BuscarOperadoras() {
    origem_ = TnTipoAtualizacao::Operadora;
    BuscarLista("/parceiro/adquirentes");
}

void TVornAtualizarDadosEquals::BuscarFormasPagamento() {
    origem_ = TnTipoAtualizacao::FormaPagamento;
    BuscarLista("/parceiro/produtoTipoClassificacao");
}

void TVornAtualizarDadosEquals::CarregarCNPJ() {
    const auto empresa = sessao_.Selecao().GetParam("CodigoEmpresa");
    const auto estab = sessao_.Selecao().GetParam("CodigoEstab");
    cnpj_.clear();
    if (empresa.IsNull() || estab.IsNull()) return;
    const auto rs = sessao_.GetConexao().ExecuteQuery("SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = "
                                                      ":pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                                                      {empresa, estab});
    if (rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull())
        cnpj_ = fw::LimparStrToInteger(rs->Valor(0, 0).AsString());
}

void TVornAtualizarDadosEquals::BuscarLista(const char* caminho) {
    TVornRestRequestIntegracaoEqualsCredenciamento cliente(sessao_.Config(), mensagens_);
    responseGet_ = cliente.EnviarComGetRaioX(caminho, cnpj_);
    const char* lista = NomeListaEquals(origem_);
    if (!responseGet_)
        throw fw::ENError(std::string("A lista de ") + lista + " da plataforma de cartões não foi obtida");
    if (responseGet_->status != 200) {
        TnEqualsFuncoes::TratarResponseError(*responseGet_, cnpj_,
                                             {.mensagens = mensagens_, .segredos = cliente.Segredos()});
        throw fw::ENError(std::string("A plataforma de cartões recusou a lista de ") + lista + " (status " +
                          std::to_string(responseGet_->status) + ")");
    }
    if (fw::Trim(responseGet_->corpo) == "[]") {
        mensagens_.AddErro("Não foi possível retornar dados!");
        return;
    }
    nlohmann::json doc;
    try {
        doc = TnEqualsFuncoes::LerResposta(*responseGet_);
    } catch (const fw::ERespostaIlegivel& e) {
        throw fw::ENError(std::string("A lista de ") + lista +
                          " da plataforma de cartões não pôde ser lida: " + e.what());
    }
    const auto itens = LerListaEquals(doc, lista);
    auto& con = sessao_.GetConexao();
    const auto sql = InsertReferenciaEquals(origem_);
    fw::Transacao transacao(con);
    for (const auto& item : itens)
        con.ExecuteDirect(sql, {fw::Variant(item.codigo), fw::Variant(item.nome)});
    transacao.Confirmar();
}

} // namespace vorn
