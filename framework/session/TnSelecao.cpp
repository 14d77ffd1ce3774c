#include "framework/session/TnSelecao.h"

#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

struct ComparacaoSufixoTnSelecao {
    std::string_view sufixo;
    std::string_view operador;
};

constexpr ComparacaoSufixoTnSelecao kComparacoes[] = {{"_MAIORIGUAL", ">="}, {"_MENORIGUAL", "<="}};

bool TerminaCom(std::string_view texto, std::string_view sufixo) {
    return texto.size() > sufixo.size() && MesmoTexto(texto.substr(texto.size() - sufixo.size()), sufixo);
}

// "ALIAS.COL op :pSelNOME"; the names come from code but still end up in the SQL text.
std::string Termo(const std::string& nome, std::string_view alias) {
    if (!EhIdentificadorSQL(nome) || nome.find('.') != std::string::npos)
        throw ENError(fmt::format("Nome de parâmetro de seleção inválido: {}", TrechoParaMensagem(nome)));
    const std::string nomeMaiusculo = MaiusculaBR(nome);
    std::string_view coluna = nomeMaiusculo;
    std::string_view operador = "=";
    for (const auto& c : kComparacoes) {
        if (TerminaCom(coluna, c.sufixo)) {
            coluna.remove_suffix(c.sufixo.size());
            operador = c.operador;
            break;
        }
    }
    const std::string prefixo = alias.empty() ? std::string() : std::string(alias) + ".";
    return fmt::format("{}{} {} :pSel{}", prefixo, coluna, operador, nomeMaiusculo);
}

} // namespace

ESelecaoFaltando::ESelecaoFaltando(std::string parametro)
    : ENError("É necessário selecionar " + parametro), parametro_(std::move(parametro)) {}

TnSelecao::Params::const_iterator TnSelecao::Achar(std::string_view nome) const {
    return std::find_if(params_.begin(), params_.end(),
                        [&](const auto& p) { return MesmoTexto(p.first, nome); });
}

TnSelecao::Params::iterator TnSelecao::Achar(std::string_view nome) {
    return std::find_if(params_.begin(), params_.end(),
                        [&](const auto& p) { return MesmoTexto(p.first, nome); });
}

void TnSelecao::SetParam(std::string_view nome, Variant valor) {
    if (auto it = Achar(nome); it != params_.end())
        it->second = std::move(valor);
    else
        params_.emplace_back(std::string(nome), std::move(valor));
}

Variant TnSelecao::GetParam(std::string_view nome) const {
    auto it = Achar(nome);
    return it == params_.end() ? Variant() : it->second;
}

bool TnSelecao::TemParam(std::string_view nome) const {
    return Achar(nome) != params_.end();
}

void TnSelecao::DeletarParam(std::string_view nome) {
    if (auto it = Achar(nome); it != params_.end()) params_.erase(it);
}

void TnSelecao::CriarParam(std::string_view nome, Variant valor) {
    if (!TemParam(nome)) params_.emplace_back(std::string(nome), std::move(valor));
}

std::string TnSelecao::CondicaoSelecao(const std::vector<std::string>& nomes, std::string_view alias,
                                       std::vector<Variant>& valores) const {
    if (!alias.empty() && (!EhIdentificadorSQL(alias) || alias.find('.') != std::string_view::npos))
        throw ENError(fmt::format("Apelido de tabela inválido: {}", TrechoParaMensagem(alias)));
    std::string condicao;
    std::vector<Variant> novos;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const std::string& nome = nomes[i];
        const auto repetido = [&](const std::string& outro) { return MesmoTexto(outro, nome); };
        if (std::any_of(nomes.begin(), nomes.begin() + static_cast<std::ptrdiff_t>(i), repetido)) continue;
        const std::string termo = Termo(nome, alias);
        auto it = Achar(nome);
        if (it == params_.end() || it->second.IsNull()) throw ESelecaoFaltando(nome);
        if (!condicao.empty()) condicao += " AND ";
        condicao += termo;
        novos.push_back(it->second);
    }
    valores.insert(valores.end(), novos.begin(), novos.end());
    return condicao;
}

} // namespace fw
