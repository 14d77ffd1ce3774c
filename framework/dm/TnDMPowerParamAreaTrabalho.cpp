/*
 * Builds the menu and the page of a work area out of the registered menu actions. A page request
 * goes from PaginaArea through MontarMenuUsuario and MontarMenuArea to the virtual
 * CreateMenuItems, and the finished tree is then pruned to what the user may open. The forms
 * without a reading make one AcoesAreasTrabalho for the whole call, while the others work on the
 * caller's. That reading reaches CreateMenuItems through acoesEmUso_, since its signature carries
 * only the tree.
 */
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The class an action opens: its name without the "act" prefix.
std::string ClasseDaAcao(const AcaoMenu& acao) {
    constexpr std::string_view kPrefixo = "act";
    // "actTVornDPX" gives "TVornDPX". A name that is just "act" is not longer than the prefix and
    // comes back whole, because an empty class would make MontarMenuUsuario take the item for a
    // group.
    if (acao.nome.size() > kPrefixo.size() && MesmoTexto(std::string_view(acao.nome).substr(0, 3), kPrefixo))
        return acao.nome.substr(kPrefixo.size());
    return acao.nome;
}

// Without a backslash the whole category is the segment; "Geral\01 Cadastros" gives "01
// Cadastros". A category that ends in a backslash gives an empty segment, which puts the action at
// the top of the menu.
std::string UltimoSegmento(std::string_view categoria) {
    const auto barra = categoria.rfind('\\');
    return Trim(barra == std::string_view::npos ? categoria : categoria.substr(barra + 1));
}

// The segment's leading number, for ordering the groups.
int NumeroSegmento(std::string_view segmento) {
    int numero = 0;
    // Stops at the first character that is not a digit: "12 Cadastros" goes 1, then 1 * 10 + 2 =
    // 12, and ends at the space. A segment without a leading digit counts as 0 and so comes before
    // those numbered from 1.
    for (const char c : segmento) {
        if (c < '0' || c > '9') break;
        numero = numero * 10 + (c - '0');
    }
    return numero;
}

// An area names classes of sibling modules and later subsystems: one line in the log per class and run is
// enough to tell an installation's missing module from a broken entry.
void LogarClasseAusenteUmaVez(std::string_view area, std::string_view classe) {
    // Shared by all sessions of the program, hence the lock. The key is the class alone, so a
    // class missing from two areas is logged only for the area that met it first.
    static std::mutex guarda;
    static std::set<std::string> logadas;
    const std::lock_guard trava(guarda);
    if (!logadas.insert(DobrarNome(classe)).second) return;
    Log::Aviso("Área de trabalho {}: a classe {} não está registrada nesta instalação; o item não é mostrado",
               area, classe);
}

// Points the area at the reading of the menu it builds, for as long as it builds it.
class AcoesEmUso {
public:
    // Keeps the previous pointer and puts it back on destruction, so a build nested in another, or
    // one that raises, leaves the area as it found it.
    AcoesEmUso(AcoesAreasTrabalho*& emUso, AcoesAreasTrabalho& acoes)
        : emUso_(emUso), anterior_(std::exchange(emUso, &acoes)) {}
    ~AcoesEmUso() { emUso_ = anterior_; }
    AcoesEmUso(const AcoesEmUso&) = delete;
    AcoesEmUso& operator=(const AcoesEmUso&) = delete;

private:
    AcoesAreasTrabalho*& emUso_;
    AcoesAreasTrabalho* anterior_;
};

} // namespace

TnDMPowerParamAreaTrabalho::TnDMPowerParamAreaTrabalho(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {}

std::string TnDMPowerParamAreaTrabalho::GetDescricaoArea() const {
    return {};
}

std::string TnDMPowerParamAreaTrabalho::GetUrlAjuda() const {
    return Trim(GetSessao().Config().LerString("AreasTrabalho", NomeParaMensagens()));
}

std::uint32_t TnDMPowerParamAreaTrabalho::GetMenuColor() const {
    return kCorMenuAreaPadrao;
}

void TnDMPowerParamAreaTrabalho::CreateMenuItems(TnMenu& raiz) {
    // Inside MontarMenuArea the reading is already there and is reused. A direct call from
    // elsewhere finds null and makes a reading that lasts for this call.
    if (acoesEmUso_) {
        AcrescentarMembros(raiz, *acoesEmUso_);
        return;
    }
    AcoesAreasTrabalho acoes(GetSessao());
    AcrescentarMembros(raiz, acoes);
}

void TnDMPowerParamAreaTrabalho::AcrescentarMembros(TnMenu& raiz, AcoesAreasTrabalho& lidas) {
    const auto titulo = GetTituloArea();
    auto acoes = lidas.Membros(NomeParaMensagens());
    // Orders by number, then by caption. The loop below fills the groups in this same order, so
    // their members need no sort of their own.
    std::stable_sort(acoes.begin(), acoes.end(), [](const AcaoMenu* a, const AcaoMenu* b) {
        if (a->ordem != b->ordem) return a->ordem < b->ordem;
        return CompareTextBR(a->caption, b->caption) < 0;
    });
    // Groups in the order of their segments' numbers, then names.
    std::map<std::pair<int, std::string>, std::vector<const AcaoMenu*>> grupos;
    for (const auto* acao : acoes) {
        const auto segmento = UltimoSegmento(acao->categoria);
        const auto nome = NomeSegmento(segmento);
        // In an area titled "Cadastros", an action under "01 Cadastros" goes straight to the root,
        // as a group would only repeat the title.
        if (segmento.empty() || MesmoTexto(nome, titulo))
            raiz.AddItem(acao->caption, ClasseDaAcao(*acao));
        else
            grupos[{NumeroSegmento(segmento), nome}].push_back(acao);
    }
    // The map sorts by number first, so 2 comes before 10, and by name when numbers are equal.
    // Actions whose segments share both number and name fall into one group.
    for (const auto& [chave, membros] : grupos) {
        auto& grupo = raiz.Add(chave.second);
        for (const auto* acao : membros)
            grupo.AddItem(acao->caption, ClasseDaAcao(*acao));
    }
}

std::string TnDMPowerParamAreaTrabalho::GetTituloArea() const {
    // The test for an empty menu list must come before front(), which needs an element. With
    // neither a caption nor a menu entry the title is empty.
    if (!Declaracao().caption.empty() || Declaracao().menus.empty()) return Declaracao().caption;
    return Trim(Declaracao().menus.front().caption);
}

nlohmann::json TnDMPowerParamAreaTrabalho::CarregarDetalhe(const TnMenu& item) {
    return item.ParaJson();
}

std::unique_ptr<TnMenu> TnDMPowerParamAreaTrabalho::MontarMenuArea() {
    AcoesAreasTrabalho acoes(GetSessao());
    return MontarMenuArea(acoes);
}

std::unique_ptr<TnMenu> TnDMPowerParamAreaTrabalho::MontarMenuArea(AcoesAreasTrabalho& acoes) {
    // Must live until CreateMenuItems returns, so that an override calling the inherited one still
    // finds the shared reading.
    const AcoesEmUso emUso(acoesEmUso_, acoes);
    auto raiz = std::make_unique<TnMenu>();
    CreateMenuItems(*raiz);
    return raiz;
}

std::unique_ptr<TnMenu> TnDMPowerParamAreaTrabalho::MontarMenuUsuario() {
    AcoesAreasTrabalho acoes(GetSessao());
    return MontarMenuUsuario(acoes);
}

std::unique_ptr<TnMenu> TnDMPowerParamAreaTrabalho::MontarMenuUsuario(AcoesAreasTrabalho& acoes) {
    auto raiz = MontarMenuArea(acoes);
    const auto area = NomeParaMensagens();
    raiz->RetirarItens([&](const TnMenu& item) {
        // A node without a class is a group and is never removed by this test itself. Registration
        // is checked before permission, so a missing class is logged whatever the user's rights
        // are.
        if (item.Classe().empty()) return false;
        if (!AcharClasse(item.Classe())) {
            LogarClasseAusenteUmaVez(area, item.Classe());
            return true;
        }
        return !acoes.ClassePermitida(item.Classe());
    });
    return raiz;
}

nlohmann::json TnDMPowerParamAreaTrabalho::PaginaArea() {
    AcoesAreasTrabalho acoes(GetSessao());
    return PaginaArea(acoes);
}

nlohmann::json TnDMPowerParamAreaTrabalho::PaginaArea(AcoesAreasTrabalho& acoes) {
    // The colour is masked to 24 bits and padded to six digits: 0x2F5597 becomes "#2F5597", and
    // 0xFF becomes "#0000FF".
    nlohmann::json pagina{{"classe", NomeParaMensagens()},
                          {"titulo", GetTituloArea()},
                          {"descricao", GetDescricaoArea()},
                          {"cor", fmt::format("#{:06X}", GetMenuColor() & 0xFFFFFFu)},
                          {"menu", MontarMenuUsuario(acoes)->ParaJson()}};
    if (const auto url = GetUrlAjuda(); !url.empty()) pagina["urlAjuda"] = url;
    return pagina;
}

bool AreaTrabalhoComAcoes(Sessao& sessao, std::string_view classe) {
    AcoesAreasTrabalho acoes(sessao);
    return AreaTrabalhoComAcoes(sessao, classe, acoes);
}

bool AreaTrabalhoComAcoes(Sessao& sessao, std::string_view classe, AcoesAreasTrabalho& acoes) {
    // Only areas are created to look: every area registers with this base's name.
    const auto descritor = CopiarClasse(classe);
    // An unregistered class, or one registered with another base, answers true without a module
    // being created.
    if (!descritor || !MesmoNomeClasse(descritor->classeBase, kBaseAreaTrabalho)) return true;
    const auto dm = sessao.Servico<Instancias>().CriarDMNovo(classe);
    auto* area = dynamic_cast<TnDMPowerParamAreaTrabalho*>(dm.get());
    // Only items with a class count, so a tree holding nothing but groups answers false. The
    // module made for this look is released on return.
    return !area || area->MontarMenuUsuario(acoes)->ContarItensComClasse() > 0;
}

} // namespace fw
