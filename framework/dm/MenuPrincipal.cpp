/*
 * Turns the actions declared by the registered classes into a tree of categories, and answers
 * questions about captions, rights and JSON from it. TodasAcoes collects the actions,
 * MontarFiltrado separates those that enter the menu, and MontarArvore links parents, places each
 * action at a node and sorts the result. JuntarCategorias is a later pass that merges nodes of
 * equal name, drops repeated entries and sorts again. An action's children live in the subAcoes of
 * the node that holds the action, keyed by the hash of its name, so code that moves an action to
 * another node must move that entry too.
 */
#include "framework/dm/MenuPrincipal.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/base/Texto.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <iterator>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace fw {

TnPerModulos::TnPerModulos(const std::set<int>& modulos) {
    for (int modulo : modulos)
        Incluir(modulo);
}

void TnPerModulos::Incluir(int modulo) {
    // The check has to come before the shift: shifting a 64-bit value by a negative count or by 64
    // or more is undefined.
    if (modulo < 0 || modulo > MaiorModulo)
        throw ENError("Módulo fora do intervalo 0.." + std::to_string(MaiorModulo) + ": " +
                      std::to_string(modulo));
    mascara_ |= std::uint64_t{1} << modulo;
}

bool TnPerModulos::Contem(int modulo) const {
    // An ordinal outside the range is simply not contained; unlike Incluir, this does not raise.
    // The range test also guards the shift.
    return modulo >= 0 && modulo <= MaiorModulo && ((mascara_ >> modulo) & 1U) != 0;
}

std::set<int> TnPerModulos::Modulos() const {
    std::set<int> modulos;
    // Reads the mask back in ascending order: mask 6 (binary 110) gives {1, 2}.
    for (int modulo = 0; modulo <= MaiorModulo; ++modulo)
        if (Contem(modulo)) modulos.insert(modulo);
    return modulos;
}

namespace {

struct PartesSegmento {
    int ordem = 0; // 0 when the segment has no leading number
    std::string nome;
};

// Splits the leading ASCII digits from the rest: "10 Cadastros" gives ordem 10 and nome
// "Cadastros". The segment is expected already trimmed, since a leading space would count as "no
// number".
PartesSegmento SepararSegmento(std::string_view segmento) {
    const auto fimNumero =
        std::find_if(segmento.begin(), segmento.end(), [](char c) { return c < '0' || c > '9'; });
    const auto digitos = static_cast<std::size_t>(fimNumero - segmento.begin());
    PartesSegmento partes;
    // Without digits, or with a number too large for int, the whole segment becomes the name and
    // ordem is 0, so nothing of the text is lost.
    if (digitos == 0 ||
        std::from_chars(segmento.data(), segmento.data() + digitos, partes.ordem).ec != std::errc{})
        return {0, Trim(segmento)};
    partes.nome = Trim(segmento.substr(digitos));
    return partes;
}

std::vector<std::string> SegmentosCategoria(std::string_view categoria) {
    std::vector<std::string> segmentos;
    // Blank pieces are dropped, so a doubled or trailing "\" creates no nameless level, and an
    // empty category yields no segments, which places the action at the root.
    for (const auto& parte : StrToStrArray(categoria, "\\")) {
        auto segmento = Trim(parte);
        if (!segmento.empty()) segmentos.push_back(std::move(segmento));
    }
    return segmentos;
}

// Walks down from the root, creating the levels that are missing. Segments match by their exact
// text, number included, so "01 Cadastros" and "10 Cadastros" are separate nodes until JuntarNo
// merges them. The reference returned points into a vector of children: use it before the next
// call, which may insert a node and move its siblings.
NoMenu& NoDaCategoria(NoMenu& raiz, std::string_view categoria) {
    NoMenu* no = &raiz;
    for (auto& segmento : SegmentosCategoria(categoria)) {
        auto it = std::find_if(no->filhos.begin(), no->filhos.end(),
                               [&](const NoMenu& f) { return f.segmento == segmento; });
        if (it == no->filhos.end()) {
            NoMenu novo;
            // The number is read before the text is moved into the node; in the opposite order it
            // would be parsed from a moved-from string.
            novo.ordem = SepararSegmento(segmento).ordem;
            novo.segmento = std::move(segmento);
            it = no->filhos.insert(no->filhos.end(), std::move(novo));
        }
        no = &*it;
    }
    return *no;
}

// Text order ignoring case and accents, the exact text breaking ties so the order is stable.
bool MenorTexto(std::string_view a, std::string_view b) {
    const int c = CompareTextBR(a, b);
    return c != 0 ? c < 0 : a < b;
}

bool MenorAcao(const AcaoMenu& a, const AcaoMenu& b) {
    if (a.ordem != b.ordem) return a.ordem < b.ordem;
    return MenorTexto(a.caption, b.caption);
}

void OrdenarCategorias(std::vector<NoMenu>& filhos) {
    std::stable_sort(filhos.begin(), filhos.end(), [](const NoMenu& a, const NoMenu& b) {
        // Number first, then name, then the whole segment: "01 Cadastros" and "1 Cadastros" agree
        // on the first two, and only the full text settles their order.
        if (a.ordem != b.ordem) return a.ordem < b.ordem;
        const auto nomeA = NomeSegmento(a.segmento), nomeB = NomeSegmento(b.segmento);
        if (nomeA != nomeB) return MenorTexto(nomeA, nomeB);
        return a.segmento < b.segmento;
    });
}

void Ordenar(NoMenu& no) {
    OrdenarCategorias(no.filhos);
    // Being stable, the sort leaves actions of equal ordem and identical caption in the order they
    // were added.
    std::stable_sort(no.acoes.begin(), no.acoes.end(), MenorAcao);
    for (auto& [hash, acoes] : no.subAcoes)
        std::stable_sort(acoes.begin(), acoes.end(), MenorAcao);
    for (auto& filho : no.filhos)
        Ordenar(filho);
}

std::string Aviso(const AcaoMenu& acao, std::string_view motivo) {
    return "Ação " + acao.nome + " (" + acao.categoria + "): " + std::string(motivo) +
           "; mantida na sua categoria";
}

// The index of each action's parent, -1 for the actions that stay at their own category: no parent, a
// parent outside this menu (one of `foraDoMenu`, an action that exists but is not shown here), a parent that
// matches nothing (warned, but for a work area's action: its work area places it, the parent only groups it
// on the desktop's ribbon), or a ring of parents.
std::vector<std::ptrdiff_t> LigarPais(const ListaAcoes& acoes, std::vector<std::string>* avisos,
                                      const std::unordered_set<std::uint32_t>& foraDoMenu) {
    std::unordered_map<std::uint32_t, std::ptrdiff_t> porHash;
    // emplace keeps the first entry of a hash, so when two actions share a name, children attach
    // to the earlier one.
    for (std::size_t i = 0; i < acoes.size(); ++i)
        porHash.emplace(GetHashComp(acoes[i].nome), static_cast<std::ptrdiff_t>(i));

    const auto n = static_cast<std::ptrdiff_t>(acoes.size());
    std::vector<std::ptrdiff_t> pai(acoes.size(), -1);
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const auto& acao = acoes[static_cast<std::size_t>(i)];
        // Zero means the action declares no parent.
        if (acao.hashPai == 0) continue;
        const auto it = porHash.find(acao.hashPai);
        if (it != porHash.end()) {
            pai[static_cast<std::size_t>(i)] = it->second;
        } else if (avisos && !foraDoMenu.contains(acao.hashPai) && acao.classeAreaTrabalho.empty()) {
            avisos->push_back(
                Aviso(acao, "ação pai não encontrada (hash " + std::to_string(acao.hashPai) + ")"));
        }
    }

    std::vector<bool> emCiclo(acoes.size(), false);
    // Climbs from each action and marks it when the climb comes back to it. The limit of n steps
    // is for chains that run into a ring they are not part of. With A under B, B under A and C
    // under A, both A and B are marked, while C stops after 3 steps without meeting itself and
    // stays under A.
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        auto p = pai[static_cast<std::size_t>(i)];
        for (std::ptrdiff_t passos = 0; p != -1 && p != i && passos < n; ++passos)
            p = pai[static_cast<std::size_t>(p)];
        emCiclo[static_cast<std::size_t>(i)] = p == i;
    }
    // Links are cut in a second pass because clearing one during the climb would open the ring and
    // leave its other members unmarked.
    for (std::size_t i = 0; i < acoes.size(); ++i) {
        if (!emCiclo[i]) continue;
        pai[i] = -1;
        if (avisos) avisos->push_back(Aviso(acoes[i], "ciclo de ações pai"));
    }
    return pai;
}

NoMenu MontarArvore(const ListaAcoes& acoes, std::vector<std::string>* avisos,
                    const std::unordered_set<std::uint32_t>& foraDoMenu = {}) {
    const auto pai = LigarPais(acoes, avisos, foraDoMenu);
    // Finds the topmost ancestor. The loop ends only because LigarPais has already cut the rings.
    auto raizDaCadeia = [&](std::size_t i) {
        while (pai[i] != -1)
            i = static_cast<std::size_t>(pai[i]);
        return i;
    };
    NoMenu raiz;
    for (std::size_t i = 0; i < acoes.size(); ++i) {
        // A child goes to the node of its topmost ancestor, whatever its own category says, so a
        // whole chain of parents and children shares one subAcoes map.
        NoMenu& no = NoDaCategoria(raiz, acoes[raizDaCadeia(i)].categoria);
        if (pai[i] == -1)
            no.acoes.push_back(acoes[i]);
        else
            no.subAcoes[acoes[i].hashPai].push_back(acoes[i]);
    }
    Ordenar(raiz);
    return raiz;
}

// Splits the actions by the predicate. The names of those left out are remembered by hash, so that
// a child whose parent exists but is not in this menu stays at its own category without a warning.
NoMenu MontarFiltrado(ListaAcoes todas, std::vector<std::string>* avisos,
                      const std::function<bool(const AcaoMenu&)>& entra) {
    ListaAcoes acoes;
    acoes.reserve(todas.size());
    std::unordered_set<std::uint32_t> foraDoMenu;
    for (auto& acao : todas) {
        if (entra(acao))
            acoes.push_back(std::move(acao));
        else
            foraDoMenu.insert(GetHashComp(acao.nome));
    }
    return MontarArvore(acoes, avisos, foraDoMenu);
}

const std::vector<AcaoMenu>* SubAcoesDe(const NoMenu& no, const AcaoMenu& acao) {
    const auto it = no.subAcoes.find(GetHashComp(acao.nome));
    return it == no.subAcoes.end() ? nullptr : &it->second;
}

// The captions from the node's top action down to the one named nomeAcao, searching below `acoes`;
// `caminho` holds the names being expanded so that a child named like its ancestor ends the search.
bool AcharCaptions(const NoMenu& no, const std::vector<AcaoMenu>& acoes, std::string_view nomeAcao,
                   std::vector<std::string>& captions, std::set<std::uint32_t>& caminho) {
    // Each caption is pushed before the test and popped when its branch fails, so on success the
    // vector holds exactly the path to the match.
    for (const auto& acao : acoes) {
        captions.push_back(acao.caption);
        if (MesmoTexto(acao.nome, nomeAcao)) return true;
        const auto hash = GetHashComp(acao.nome);
        if (const auto* filhas = SubAcoesDe(no, acao); filhas && caminho.insert(hash).second) {
            const bool achou = AcharCaptions(no, *filhas, nomeAcao, captions, caminho);
            // The name is released after its branch, so the same name can still be expanded
            // elsewhere in the node.
            caminho.erase(hash);
            if (achou) return true;
        }
        captions.pop_back();
    }
    return false;
}

// Searches the node's own actions before its child categories. On failure the path is left as it
// was received; on success it keeps category names followed by captions.
bool AcharCaminho(const NoMenu& no, std::string_view nomeAcao, std::vector<std::string>& caminho) {
    std::set<std::uint32_t> expandidas;
    if (AcharCaptions(no, no.acoes, nomeAcao, caminho, expandidas)) return true;
    for (const auto& filho : no.filhos) {
        caminho.push_back(NomeSegmento(filho.segmento));
        if (AcharCaminho(filho, nomeAcao, caminho)) return true;
        caminho.pop_back();
    }
    return false;
}

nlohmann::json AcoesParaJson(const NoMenu& no, const std::vector<AcaoMenu>& acoes,
                             std::set<std::uint32_t>& caminho) {
    auto lista = nlohmann::json::array();
    for (const auto& acao : acoes) {
        nlohmann::json item{{"nome", acao.nome},
                            {"caption", acao.caption},
                            {"ordem", acao.ordem},
                            {"separador", acao.separador},
                            {"atalho", acao.atalho},
                            {"verificaSelecao", acao.verificaSelecao},
                            {"classeAreaTrabalho", acao.classeAreaTrabalho},
                            {"classeWizard", acao.classeWizard},
                            {"controlaDireito", acao.controlaDireito}};
        const auto hash = GetHashComp(acao.nome);
        const auto* filhas = SubAcoesDe(no, acao);
        // The hash stays in caminho only while its children are written, which stops the recursion
        // when an action reappears below itself. In that case, as with no children, "acoes" is an
        // empty array, so the key is present in every item.
        if (filhas && caminho.insert(hash).second) {
            item["acoes"] = AcoesParaJson(no, *filhas, caminho);
            caminho.erase(hash);
        } else {
            item["acoes"] = nlohmann::json::array();
        }
        lista.push_back(std::move(item));
    }
    return lista;
}

} // namespace

ListaAcoes TodasAcoes(const std::set<int>& modulos) {
    const auto nomes = ClassesRegistradas();
    ListaAcoes todas;
    // About one action a class: the list seldom grows again (each growth moves every action).
    todas.reserve(nomes.size());
    for (const auto& nomeClasse : nomes) {
        const auto classe = CopiarClasse(nomeClasse);
        if (!classe || !classe->gerarPrincAction) continue;
        // The class adds its actions at the end of the list; they get their names and class there.
        const auto inicio = todas.size();
        classe->gerarPrincAction(todas, modulos);
        // Starts at the size the list had before the call, so the actions of earlier classes keep
        // their own name and class. An index is used because appending may reallocate the vector.
        for (auto i = inicio; i < todas.size(); ++i) {
            auto& acao = todas[i];
            if (acao.nome.empty()) acao.nome = "act" + classe->nome;
            acao.classe = classe->nome;
        }
    }
    return todas;
}

std::optional<AcaoMenu> AcharAcaoMenu(std::string_view nome, const std::set<int>& modulos) {
    // The list is a temporary of this call, so the match can be moved out instead of copied.
    for (auto& acao : TodasAcoes(modulos))
        if (DobrarNome(acao.nome) == DobrarNome(nome)) return std::move(acao);
    return std::nullopt;
}

NoMenu MontarMenu(const std::set<int>& modulos, std::vector<std::string>* avisos) {
    return MontarFiltrado(TodasAcoes(modulos), avisos, [](const AcaoMenu& a) { return a.criarMenu; });
}

NoMenu MontarMenuUnido(const std::set<int>& modulos, std::vector<std::string>* avisos) {
    auto raiz = MontarMenu(modulos, avisos);
    JuntarCategorias(raiz);
    return raiz;
}

NoMenu MontarMenuWeb(const std::set<int>& modulos, std::vector<std::string>* avisos) {
    return MontarMenuWebDasAcoes(TodasAcoes(modulos), avisos);
}

NoMenu MontarMenuWebDasAcoes(ListaAcoes todas, std::vector<std::string>* avisos) {
    // An action refused by either flag counts as outside the menu, so its children remain at their
    // own categories and add no warning.
    return MontarFiltrado(std::move(todas), avisos,
                          [](const AcaoMenu& a) { return a.criarMenu && a.criarHTTP; });
}

namespace {

// Keeps the first action of each name and of each caption (the lowest order); what hung under a dropped
// action hangs under the kept one. True when actions were moved so.
bool UmaVezCada(std::vector<AcaoMenu>& acoes, NoMenu& no) {
    std::stable_sort(acoes.begin(), acoes.end(), MenorAcao);
    std::vector<AcaoMenu> mantidas;
    bool moveu = false;
    for (auto& acao : acoes) {
        const auto it = std::find_if(mantidas.begin(), mantidas.end(), [&](const AcaoMenu& m) {
            // Either match is enough: the same name with another caption, or the same caption
            // (case and accents aside) under another name. The sort above makes the action kept
            // the first by ordem.
            return MesmoTexto(m.nome, acao.nome) || CompareTextBR(m.caption, acao.caption) == 0;
        });
        if (it == mantidas.end()) {
            mantidas.push_back(std::move(acao));
            continue;
        }
        const auto mantida = GetHashComp(it->nome);
        const auto sub = no.subAcoes.find(GetHashComp(acao.nome));
        // With no children, or with children already filed under the same hash as the kept action,
        // dropping the entry is all there is to do.
        if (sub == no.subAcoes.end() || sub->first == mantida) continue;
        // The children are taken out before the erase, which destroys the list that holds them.
        auto filhas = std::move(sub->second);
        no.subAcoes.erase(sub);
        // The moved children keep their old hashPai. From here on the map key, not that field,
        // tells which action they hang under.
        auto& destino = no.subAcoes[mantida];
        std::move(filhas.begin(), filhas.end(), std::back_inserter(destino));
        moveu = true;
    }
    acoes = std::move(mantidas);
    return moveu;
}

// Read in place: the menu is built while no library loads or unloads.
bool EhAreaTrabalho(const AcaoMenu& acao) {
    const auto* descritor = AcharClasse(acao.classe);
    return descritor && descritor->classeBase == kBaseAreaTrabalho;
}

// A work area's own entry beside the category its members sit under, of the same caption, goes into that
// category, with what hangs under it: the node's list then names each entry once.
void LevarAcoesParaCategorias(NoMenu& no) {
    std::vector<AcaoMenu> ficam;
    for (auto& acao : no.acoes) {
        const auto categoria = std::find_if(no.filhos.begin(), no.filhos.end(), [&](const NoMenu& f) {
            return CompareTextBR(NomeSegmento(f.segmento), acao.caption) == 0;
        });
        // Both conditions are needed: an ordinary action that merely shares its caption with a
        // category stays in the node's own list.
        if (categoria == no.filhos.end() || !EhAreaTrabalho(acao)) {
            ficam.push_back(std::move(acao));
            continue;
        }
        // SubAcoesDe looks only in the node that holds the action, so children left behind here
        // would no longer be found.
        if (const auto sub = no.subAcoes.find(GetHashComp(acao.nome)); sub != no.subAcoes.end()) {
            auto& destino = categoria->subAcoes[sub->first];
            std::move(sub->second.begin(), sub->second.end(), std::back_inserter(destino));
            no.subAcoes.erase(sub);
        }
        categoria->acoes.push_back(std::move(acao));
    }
    no.acoes = std::move(ficam);
}

void JuntarNo(NoMenu& no) {
    // Sorted by number first, so the node kept is the one of the lowest number.
    OrdenarCategorias(no.filhos);
    std::vector<NoMenu> juntos;
    for (auto& filho : no.filhos) {
        const auto nome = NomeSegmento(filho.segmento);
        const auto it = std::find_if(juntos.begin(), juntos.end(), [&](const NoMenu& j) {
            return CompareTextBR(NomeSegmento(j.segmento), nome) == 0;
        });
        if (it == juntos.end()) {
            juntos.push_back(std::move(filho));
            continue;
        }
        // Only this level is joined. Child categories of equal name may now stand side by side in
        // the kept node and are merged when the recursion below reaches it.
        std::move(filho.filhos.begin(), filho.filhos.end(), std::back_inserter(it->filhos));
        std::move(filho.acoes.begin(), filho.acoes.end(), std::back_inserter(it->acoes));
        for (auto& [hash, acoes] : filho.subAcoes)
            std::move(acoes.begin(), acoes.end(), std::back_inserter(it->subAcoes[hash]));
    }
    no.filhos = std::move(juntos);
    // Children moved by UmaVezCada can bring repeats into a list that was already checked, so the
    // passes run until nothing moves. Every move also drops an action, which is why the loop ends.
    for (bool moveu = true; moveu;) {
        moveu = UmaVezCada(no.acoes, no);
        // The call stands to the left of the || so that an earlier true cannot skip it for the
        // remaining lists.
        for (auto& [hash, acoes] : no.subAcoes)
            moveu = UmaVezCada(acoes, no) || moveu;
    }
    // Runs after the repeats are gone and before the recursion, so an entry moved into a category
    // is compared with that category's own actions in the child's pass.
    LevarAcoesParaCategorias(no);
    for (auto& filho : no.filhos)
        JuntarNo(filho);
}

} // namespace

void JuntarCategorias(NoMenu& no) {
    JuntarNo(no);
    // The merge appends lists one after another, so the whole tree has to be sorted again.
    Ordenar(no);
}

// Adds each action as a direct entry of its category, without looking at hashPai. Categories match
// by exact segment: in a joined tree that kept "01 Cadastros", asking for "10 Cadastros" creates a
// second node.
void AcrescentarAcoesMenu(NoMenu& raiz, const ListaAcoes& acoes) {
    for (const auto& acao : acoes)
        NoDaCategoria(raiz, acao.categoria).acoes.push_back(acao);
    Ordenar(raiz);
}

std::string NomeSegmento(std::string_view segmento) {
    return SepararSegmento(segmento).nome;
}

std::string GetMenuAction(const NoMenu& raiz, std::string_view nomeAcao) {
    std::vector<std::string> caminho;
    // The empty name is refused before the search, so it cannot match an action whose name is
    // empty.
    if (nomeAcao.empty() || !AcharCaminho(raiz, nomeAcao, caminho)) return {};
    std::string texto;
    for (const auto& parte : caminho) {
        if (!texto.empty()) texto += " > ";
        texto += parte;
    }
    return texto;
}

bool AcaoPermitida(const AcaoMenu& acao, Sessao& sessao) {
    // The session's rights are consulted only for an action under rights control.
    return !acao.controlaDireito ||
           sessao.Direitos().PegarDireito(acao.nome) == TnDMDireitoUsuario::DireitoConcedido;
}

bool ClassePermitida(Sessao& sessao, std::string_view classe) {
    const auto descritor = CopiarClasse(classe);
    if (!descritor) throw EClasseNaoRegistrada(classe);
    if (!descritor->gerarPrincAction) return true;
    ListaAcoes acoes;
    descritor->gerarPrincAction(acoes, sessao.GetPersonalizacao().Modulos());
    bool controlada = false;
    for (auto& acao : acoes) {
        // Rights are looked up by name, so this default must stay equal to the one TodasAcoes
        // fills in.
        if (acao.nome.empty()) acao.nome = "act" + descritor->nome;
        // An action outside rights control does not open the class by itself: beside a controlled
        // one whose right the user lacks, the answer is still false.
        if (!acao.controlaDireito) continue;
        controlada = true;
        if (AcaoPermitida(acao, sessao)) return true;
    }
    // Reached when no right was found: true if nothing was controlled, which includes a class that
    // adds no action for these modules.
    return !controlada;
}

nlohmann::json MenuParaJson(const NoMenu& raiz) {
    // A fresh set for each node is enough, because children are looked up only within their own
    // node.
    std::set<std::uint32_t> caminho;
    nlohmann::json no{{"segmento", raiz.segmento},
                      {"nome", NomeSegmento(raiz.segmento)},
                      {"ordem", raiz.ordem},
                      {"acoes", AcoesParaJson(raiz, raiz.acoes, caminho)}};
    auto filhos = nlohmann::json::array();
    for (const auto& filho : raiz.filhos)
        filhos.push_back(MenuParaJson(filho));
    no["filhos"] = std::move(filhos);
    return no;
}

std::string NomeClasseParaUsuario(const std::set<int>& modulos, std::string_view classe) {
    // Takes the first action of the class that has a caption, in the order of TodasAcoes.
    for (const auto& acao : TodasAcoes(modulos))
        if (MesmoNomeClasse(acao.classe, classe) && !acao.caption.empty()) return "\"" + acao.caption + "\"";
    return "esta tela";
}

} // namespace fw
