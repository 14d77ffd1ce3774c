#include "framework/dm/AcoesAreasTrabalho.h"

#include "framework/dm/MenuPrincipal.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {

// The folded names MesmoNomeClasse takes as the class's: itself, with a leading "t", without its own.
std::vector<std::string> FormasDoNome(std::string_view classe) {
    auto nome = DobrarNome(classe);
    std::vector<std::string> formas{"t" + nome};
    if (nome.starts_with('t')) formas.push_back(nome.substr(1));
    formas.push_back(std::move(nome));
    return formas;
}

struct DireitoClasse {
    bool controlada = false;
    bool concedida = false;
};

} // namespace

AcoesAreasTrabalho::AcoesAreasTrabalho(Sessao& sessao) : sessao_(sessao) {}

AcoesAreasTrabalho::AcoesAreasTrabalho(Sessao& sessao, ListaAcoes todas)
    : sessao_(sessao), dadas_(true), acoes_(std::move(todas)) {}

void AcoesAreasTrabalho::LerAcoes() {
    if (lidas_) return;
    lidas_ = true;
    if (!dadas_) acoes_ = TodasAcoes(sessao_.GetPersonalizacao().Modulos());
    std::unordered_map<std::string, DireitoClasse> direitos;
    for (std::size_t i = 0; i < acoes_.size(); ++i) {
        const auto& acao = acoes_[i];
        if (!acao.classeAreaTrabalho.empty()) porArea_[DobrarNome(acao.classeAreaTrabalho)].push_back(i);
        auto& direito = direitos[DobrarNome(acao.classe)];
        if (!acao.controlaDireito) continue;
        direito.controlada = true;
        direito.concedida = direito.concedida || AcaoPermitida(acao, sessao_);
    }
    for (const auto& [classe, direito] : direitos)
        permitidas_.insert_or_assign(classe, !direito.controlada || direito.concedida);
}

std::vector<const AcaoMenu*> AcoesAreasTrabalho::Membros(std::string_view area) {
    LerAcoes();
    std::vector<std::size_t> posicoes;
    for (const auto& forma : FormasDoNome(area))
        if (const auto it = porArea_.find(forma); it != porArea_.end())
            posicoes.insert(posicoes.end(), it->second.begin(), it->second.end());
    // Actions of two spellings of the name come back in the order they were read.
    std::sort(posicoes.begin(), posicoes.end());
    std::vector<const AcaoMenu*> membros;
    membros.reserve(posicoes.size());
    for (const auto i : posicoes)
        membros.push_back(&acoes_[i]);
    return membros;
}

bool AcoesAreasTrabalho::ClassePermitida(std::string_view classe) {
    auto chave = DobrarNome(classe);
    if (const auto it = permitidas_.find(chave); it != permitidas_.end()) return it->second;
    // Not read yet, a class without actions, or another spelling of a class's name: its own generator
    // answers, once.
    const bool permitida = fw::ClassePermitida(sessao_, classe);
    permitidas_.emplace(std::move(chave), permitida);
    return permitida;
}

} // namespace fw
