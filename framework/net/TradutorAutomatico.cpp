#include "framework/net/TradutorAutomatico.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/TnHTTP.h"
#include "framework/session/TnConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace fw {
namespace {

class TradutorHttp : public ITradutorAutomatico {
public:
    explicit TradutorHttp(TnHTTP http) : http_(std::move(http)) {}

    std::vector<std::string> Traduzir(const std::vector<std::string>& linhas, std::string_view origem,
                                      std::string_view destino) override {
        if (linhas.empty()) return {};
        nlohmann::json pedido{{"origem", origem}, {"destino", destino}, {"linhas", nlohmann::json::array()}};
        for (const auto& linha : linhas)
            pedido["linhas"].push_back(LinhaParaTraducao(linha));
        return LerResposta(Enviar(pedido), linhas.size());
    }

private:
    std::string Enviar(const nlohmann::json& pedido) {
        try {
            return http_.PostJson(http_.UrlBase(), pedido).corpo;
        } catch (const EHttpNaoAutorizado&) {
            throw ENError("O serviço de tradução recusou a chave de acesso configurada; nada foi traduzido.");
        } catch (const EHttp& e) {
            if (e.Status() == 0)
                throw ENError("O serviço de tradução não respondeu; nada foi traduzido. Tente novamente mais "
                              "tarde.");
            throw ENError(
                fmt::format("O serviço de tradução falhou (status {}); nada foi traduzido. Detalhes "
                            "em {}.",
                            e.Status(), CaminhoParaUsuario(e.ArquivoResposta())));
        }
    }

    static std::vector<std::string> LerResposta(const std::string& corpo, std::size_t esperadas) {
        const auto doc = nlohmann::json::parse(corpo, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("linhas") || !doc["linhas"].is_array())
            throw ENError("O serviço de tradução deu uma resposta ilegível; nada foi traduzido.");
        std::vector<std::string> traducoes;
        for (const auto& linha : doc["linhas"]) {
            if (!linha.is_string())
                throw ENError("O serviço de tradução deu uma resposta ilegível; nada foi traduzido.");
            traducoes.push_back(linha.get<std::string>());
        }
        if (traducoes.size() != esperadas)
            throw ENError(fmt::format("O serviço de tradução devolveu {} linhas para {} enviadas; nada foi "
                                      "traduzido.",
                                      traducoes.size(), esperadas));
        return traducoes;
    }

    TnHTTP http_;
};

} // namespace

bool TradutorConfigurado(const TnConfig& config) {
    return !Trim(config.LerString(kSecaoTradutor, "Url")).empty();
}

std::unique_ptr<ITradutorAutomatico> CriarTradutorAutomatico(const TnConfig& config) {
    if (!TradutorConfigurado(config)) throw ENError(std::string(kMensagemTradutorNaoConfigurado));
    return std::make_unique<TradutorHttp>(TnHTTP::DaConfiguracao(config, kSecaoTradutor));
}

bool EhIdiomaTradutor(std::string_view codigo) {
    const auto procurado = Trim(codigo);
    if (procurado.empty()) return false;
    for (const auto& entrada : StrToStrArray(kIdiomasTradutor, ";"))
        if (const auto igual = entrada.find('=');
            igual != std::string::npos && entrada.substr(igual + 1) == procurado)
            return true;
    return false;
}

std::string LinhaParaTraducao(std::string_view texto) {
    std::string linha;
    linha.reserve(texto.size());
    for (const char c : texto)
        linha += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    return linha;
}

} // namespace fw
