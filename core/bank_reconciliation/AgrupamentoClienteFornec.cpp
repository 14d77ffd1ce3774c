#include "core/bank_reconciliation/AgrupamentoClienteFornec.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <regex>
#include <tuple>

namespace vorn {
namespace {

// A side's group within its account: a document number, or the entry itself when it has none.
struct ChaveGrupo {
    std::int64_t conta = 0;
    bool documento = false;
    std::string numero; // digits without leading zeros, so that "0047" and "47" meet
    std::int64_t chave = 0;

    auto Ordem() const { return std::tuple(conta, documento, numero.size(), numero, chave); }
    bool operator==(const ChaveGrupo& o) const { return Ordem() == o.Ordem(); }
};

ChaveGrupo GrupoDoLado(const LadoAbertoClienteFornec& l, const ConfigHistComplClienteFornec& config) {
    const int posicao = config.Posicao(l.historico, l.tipoConta);
    auto numero = posicao > 0 ? PegarCampoComplemento(l.complemento, posicao) : std::string();
    numero.erase(0, std::min(numero.find_first_not_of('0'), numero.size()));
    if (numero.empty()) return {.conta = l.conta, .chave = l.chave};
    return {.conta = l.conta, .documento = true, .numero = std::move(numero)};
}

} // namespace

std::string PegarCampoComplemento(std::string_view complemento, int posicao) {
    static const std::regex kDataComPontos(R"(\b\d{1,2}\.\d{1,2}\.\d{4}\b)");
    const auto semDatas = std::regex_replace(std::string(complemento), kDataComPontos, "");
    std::string digitos;
    int campo = 1;
    for (const char c : semDatas) {
        if (c == '|')
            ++campo;
        else if (campo == posicao && std::isdigit(static_cast<unsigned char>(c)))
            digitos += c;
    }
    return digitos.empty() ? "0" : digitos;
}

void ConfigHistComplClienteFornec::Adicionar(std::int64_t historico, int tipo, int posicao) {
    posicoes_.try_emplace({historico, tipo}, posicao);
}

bool ConfigHistComplClienteFornec::Configurado(std::int64_t historico, int tipo) const {
    return posicoes_.contains({historico, tipo});
}

int ConfigHistComplClienteFornec::Posicao(std::int64_t historico, int tipo) const {
    if (const auto it = posicoes_.find({historico, tipo}); it != posicoes_.end()) return it->second;
    const auto it = posicoes_.lower_bound({historico, 0});
    return it != posicoes_.end() && it->first.first == historico ? it->second : 0;
}

std::string ChaveGrupoClienteFornec(const LadoAbertoClienteFornec& lado,
                                    const ConfigHistComplClienteFornec& config) {
    const auto grupo = GrupoDoLado(lado, config);
    return grupo.documento ? grupo.numero : std::to_string(grupo.chave);
}

std::vector<std::size_t> LadosConciliadosClienteFornec(const std::vector<LadoAbertoClienteFornec>& lados,
                                                       const ConfigHistComplClienteFornec& config) {
    std::vector<ChaveGrupo> grupos;
    grupos.reserve(lados.size());
    for (const auto& l : lados)
        grupos.push_back(GrupoDoLado(l, config));
    std::vector<std::size_t> ordem(lados.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(grupos[a].Ordem(), lados[a].data, lados[a].chave, lados[a].origem) <
               std::tuple(grupos[b].Ordem(), lados[b].data, lados[b].chave, lados[b].origem);
    });

    std::vector<std::size_t> conciliados;
    std::size_t inicio = 0;   // first side of the current group, in `ordem`
    std::size_t marcados = 0; // sides of the current group already reconciled
    fw::Decimal saldo;
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        const auto& lado = lados[ordem[i]];
        if (i == 0 || !(grupos[ordem[i]] == grupos[ordem[inicio]])) {
            inicio = i;
            marcados = 0;
            saldo = fw::Decimal();
        }
        saldo = lado.origem == 'D' ? saldo + lado.valor : saldo - lado.valor;
        if (saldo.IsZero() && config.Configurado(lado.historico, lado.tipoConta)) {
            for (std::size_t j = inicio + marcados; j <= i; ++j)
                conciliados.push_back(ordem[j]);
            marcados = i + 1 - inicio;
        }
    }
    return conciliados;
}

} // namespace vorn
