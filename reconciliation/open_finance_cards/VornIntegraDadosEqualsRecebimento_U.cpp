#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsRecebimento_U.h"

#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// This acquirer sends its receipts without modality or brand: they are its own product and brand.
constexpr int kOperadoraSemModalidadeRecebimentoEquals = 12;
constexpr int kModalidadePadraoRecebimentoEquals = 4;
constexpr int kBandeiraPadraoRecebimentoEquals = 19;
constexpr std::size_t kTamanhoContaRecebimentoEquals = 20;
// More pages than any real window holds: an answer announcing them is not believed.
constexpr int kMaxPaginasRecebimentoEquals = 100000;

std::string SemZerosRecebimentoEquals(std::string texto) {
    const auto inicio = texto.find_first_not_of('0');
    return inicio == std::string::npos ? std::string() : texto.substr(inicio);
}

} // namespace

const char* TVornIntegraDadosEqualsRecebimento::NomeTipo() const {
    return "Recebimentos";
}

std::string TVornIntegraDadosEqualsRecebimento::GetURL() const {
    return "/parceiro/recebimentos/detalhe?dataInicio=" + FRecordParam.DataInicio.ToISO() +
           "&dataFim=" + FRecordParam.DataFim.ToISO() + "&tipoAgrupamento=SEM_AGRUPAMENTO&idAgrupamento=0" +
           "&PaginaInicio=" + std::to_string(FPaginaRelatorio) + "&tamanhoPagina=50&orderBy=data";
}

void TVornIntegraDadosEqualsRecebimento::DeletarRegistros() {
    DeletarJanela(TVornIntegracaoApiEqualsSQL::GetSQLDeleteRecebimentoEquals());
}

void TVornIntegraDadosEqualsRecebimento::InserirRegistros() {
    for (const auto& [chave, recebimento] : FDicRecebimento) {
        // Nothing was received on a key whose sum is not positive.
        if (recebimento.Valor.Sign() <= 0) continue;
        Enfileirar(TVornIntegracaoApiEqualsSQL::GetSQLInsertRecebimentoEquals(),
                   {fw::Variant(chave.Data), fw::Variant(chave.Operadora), fw::Variant(chave.Bandeira),
                    fw::Variant(chave.TipoVenda), fw::Variant(recebimento.Categoria),
                    fw::Variant(recebimento.Transacao), fw::Variant(recebimento.Seq),
                    fw::Variant(recebimento.Valor), fw::Variant(recebimento.ValorLiquido),
                    fw::Variant(chave.Banco), fw::Variant(recebimento.Agencia),
                    fw::Variant(recebimento.ContaCorrente)});
    }
}

int TVornIntegraDadosEqualsRecebimento::PaginasAnunciadas(const nlohmann::json* paginas) const {
    const int n = Inteiro(paginas, 1);
    if (n > kMaxPaginasRecebimentoEquals)
        throw ERespostaInvalidaEquals("número de páginas fora do esperado: " + std::to_string(n));
    return n;
}

bool TVornIntegraDadosEqualsRecebimento::ProcessarRetorno(const nlohmann::json& resposta) {
    if (!resposta.is_object()) throw ERespostaInvalidaEquals("a resposta não é um objeto");
    const int paginas = PaginasAnunciadas(Membro(resposta, "pages"));
    const auto* lista = Membro(resposta, "list");
    if (!lista || !lista->is_array()) throw ERespostaInvalidaEquals("\"list\" não é uma lista");
    for (const auto& item : *lista) {
        const auto& objeto = Objeto(item);
        MembrosRecebimento membros{};
        for (std::size_t m = 0; m < membros.size(); ++m)
            membros[m] = Membro(objeto, LeitorPaginaRecebimentosEquals::NomeMembro(static_cast<Campo>(m)));
        SomarRecebimento(membros);
    }
    return paginas >= FPaginaRelatorio + 1;
}

bool TVornIntegraDadosEqualsRecebimento::ProcessarCorpo(const std::string& corpo) {
    if (!leitor_.Ler(corpo))
        throw ERespostaInvalidaEquals(
            leitor_.ProfundoDemais()
                ? fmt::format("o conteúdo não é um JSON válido: JSON com mais de {} níveis",
                              fw::kProfundidadeMaximaJson)
                : std::string("o conteúdo não é um JSON válido"));
    if (!leitor_.Objeto()) throw ERespostaInvalidaEquals("a resposta não é um objeto");
    const int paginas = PaginasAnunciadas(leitor_.Paginas());
    if (leitor_.Lista() != LeitorPaginaRecebimentosEquals::EstadoLista::Lista)
        throw ERespostaInvalidaEquals("\"list\" não é uma lista");
    for (const auto& elemento : leitor_.Elementos()) {
        if (!elemento.objeto) throw ERespostaInvalidaEquals("um elemento não é um objeto");
        MembrosRecebimento membros{};
        for (std::size_t m = 0; m < membros.size(); ++m)
            membros[m] = elemento.Valor(static_cast<Campo>(m));
        SomarRecebimento(membros);
    }
    return paginas >= FPaginaRelatorio + 1;
}

void TVornIntegraDadosEqualsRecebimento::SomarRecebimento(const MembrosRecebimento& item) {
    const auto valorDe = [&item](Campo m) { return item[static_cast<std::size_t>(m)]; };
    TnRecordDadosChave chave{.Data = Data(valorDe(Campo::Data), "data"),
                             .Operadora = Inteiro(valorDe(Campo::IdAdquirente))};
    chave.TipoVenda = Inteiro(
        valorDe(Campo::IdModalidade),
        chave.Operadora == kOperadoraSemModalidadeRecebimentoEquals ? kModalidadePadraoRecebimentoEquals : 0);
    chave.Bandeira =
        Inteiro(valorDe(Campo::IdBandeira),
                chave.TipoVenda == kModalidadePadraoRecebimentoEquals ? kBandeiraPadraoRecebimentoEquals : 0);
    chave.Banco = Inteiro(valorDe(Campo::IdBanco));
    chave.Agencia =
        fw::CortarUTF8(TnEqualsFuncoes::TextoJson(valorDe(Campo::Agencia)), kTamanhoContaRecebimentoEquals);
    chave.ContaCorrente = SemZerosRecebimentoEquals(fw::CortarUTF8(
        TnEqualsFuncoes::TextoJson(valorDe(Campo::ContaCorrente)), kTamanhoContaRecebimentoEquals));

    const int categoria = Inteiro(valorDe(Campo::IdCategoriaRecebimento));
    const int transacao = Inteiro(valorDe(Campo::IdTipoTransacao));
    // Every receipt takes the day's next number, valid or not, across pages.
    if (chave.Data != FDataOld) {
        FDataOld = chave.Data;
        FSequencia = 1;
    } else {
        ++FSequencia;
    }
    const auto valor = Valor(valorDe(Campo::Valor), "valor");
    if (chave.Bandeira < 1 || chave.Operadora < 1 || chave.TipoVenda < 1 || chave.Banco < 1) {
        ++FDadosFalha;
        AddOperadora(TnEqualsFuncoes::TextoJson(valorDe(Campo::NomeAdquirente)));
        return;
    }
    // Summed where the key's sum is kept: one look-up a receipt.
    auto& recebimento = FDicRecebimento[chave];
    recebimento.Categoria = categoria;
    recebimento.Transacao = transacao;
    recebimento.Seq = FSequencia;
    recebimento.Valor = fw::RoundValor(recebimento.Valor + valor);
    recebimento.ValorLiquido = recebimento.Valor;
    recebimento.Agencia = chave.Agencia;
    recebimento.ContaCorrente = chave.ContaCorrente;
    ++FDadosOK;
}

} // namespace vorn
