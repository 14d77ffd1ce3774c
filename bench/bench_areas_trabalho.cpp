// The six work areas' menus built for a user with 200 companies and rights controlled (half of the areas'
// entries granted), on a SQLite file:
//
// - areas: each area as the browser asks for it, the six over one reading of the registered actions as one
//   listing of the areas keeps: the area's own right, the area created by its class name, its page (title,
//   description, colour, help link and the menu the user may open) written out as JSON;
// - [bare]: one pass over the registered actions that learns each class's right (one of its controlled
//   actions granted, or none controlled) and each area's members, then the same entries the pages keep: the
//   members of the areas that list the actions naming them, the items of the two areas that list their own
//   menus (their trees read once before the runs), each while its class is registered and the user may open
//   it;
// with the actions the installation registers, and again with nine times as many more registered (classes
// of the benchmark, each with one entry in one of the areas). Both sides count the entries they kept (the
// program prints them, and stops when they differ).

#include "bench/ApoioBench.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/dm/AcoesAreasTrabalho.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/EntradaMenu.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/dm/TnMenu.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace bench;

constexpr int kEmpresasAreasTrabalho = 200;
constexpr int kUsuarioAreasTrabalho = 7;

const std::array<const char*, 6> kAreasTrabalhoBench{
    "TVornDPAreaTrabalhoConciliacaoBancaria", "TVornDPAreaTrabalhoConciliacaoCartao",
    "TVornDPAreaTrabalhoEmprestimos",         "TVornDPAreaTrabalhoMoedaFuncional",
    "TVornDPAreaTrabalhoProdutorRural",       "TVornDPAreaTrabalhoTCE"};

// The areas whose menu is their own tree of classes rather than the actions naming them.
const std::array<const char*, 2> kAreasMenuProprioBench{"TVornDPAreaTrabalhoConciliacaoBancaria",
                                                        "TVornDPAreaTrabalhoTCE"};

const fw::DeclaracaoProcesso kDeclAreasTrabalhoBench{.caption = "Processo do benchmark"};

// An item of an area's own menu, its parent's position in the list (-1 at the top) before it.
struct ItemMenuBench {
    std::string classe;
    int pai = -1;
};

class TVornDPBenchAreasTrabalho : public fw::TnDMPowerParam {
public:
    explicit TVornDPBenchAreasTrabalho(fw::Sessao& s) : TnDMPowerParam(s, kDeclAreasTrabalhoBench) {}
};

struct ContextoAreasTrabalho {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::deque<fw::RegistrarClasse<TVornDPBenchAreasTrabalho>> registros;
    std::map<std::string, std::size_t> entradas;
    std::map<std::string, std::size_t> acoes;
    // JSON written by the areas' pages.
    std::map<std::string, std::size_t> bytes;
    // The own menus, in tree order.
    std::map<std::string, std::vector<ItemMenuBench>> menusProprios;
};

ContextoAreasTrabalho& CtxAreasTrabalho() {
    static ContextoAreasTrabalho ctx;
    return ctx;
}

std::set<int> ModulosAreasTrabalho() {
    return CtxAreasTrabalho().sessao->GetPersonalizacao().Modulos();
}

bool DaAreaTrabalhoBench(const fw::AcaoMenu& acao) {
    for (const char* area : kAreasTrabalhoBench)
        if (fw::MesmoNomeClasse(acao.classeAreaTrabalho, area)) return true;
    return false;
}

bool TemMenuProprioBench(std::string_view area) {
    return std::any_of(kAreasMenuProprioBench.begin(), kAreasMenuProprioBench.end(),
                       [&](const char* a) { return fw::MesmoNomeClasse(area, a); });
}

void AchatarMenuBench(const fw::TnMenu& no, int pai, std::vector<ItemMenuBench>& itens) {
    for (const auto& item : no.Itens()) {
        itens.push_back({.classe = item->Classe(), .pai = pai});
        AchatarMenuBench(*item, static_cast<int>(itens.size()) - 1, itens);
    }
}

void LerMenusPropriosAreasTrabalho() {
    auto& ctx = CtxAreasTrabalho();
    fw::EscopoSessao escopo(*ctx.sessao);
    for (const char* area : kAreasMenuProprioBench) {
        const auto dm = ctx.sessao->Servico<fw::Instancias>().CriarDMNovo(area);
        const auto menu = dynamic_cast<fw::TnDMPowerParamAreaTrabalho&>(*dm).MontarMenuArea();
        AchatarMenuBench(*menu, -1, ctx.menusProprios[area]);
    }
}

// Every other entry of the areas granted, and the areas themselves.
void ConcederAreasTrabalho() {
    auto& direitos = CtxAreasTrabalho().sessao->Direitos();
    bool conceder = true;
    for (const auto& acao : fw::TodasAcoes(ModulosAreasTrabalho())) {
        const bool area = std::any_of(kAreasTrabalhoBench.begin(), kAreasTrabalhoBench.end(),
                                      [&](const char* a) { return fw::MesmoNomeClasse(acao.classe, a); });
        if (area || (DaAreaTrabalhoBench(acao) && (conceder = !conceder))) direitos.Conceder(acao.nome);
    }
}

void PrepararAreasTrabalho() {
    auto& ctx = CtxAreasTrabalho();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "areas.db").string()));
    auto& con = ctx.sessao->GetConexao();
    fw::GarantirEsquema(con);
    fw::Transacao transacao(con);
    con.ExecuteDirect(fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE "
                                  "I < {}) INSERT INTO EMPRESA "
                                  "(CODIGOEMPRESA, NOMEEMPRESA) SELECT I, 'Empresa ' || I FROM SEQ",
                                  kEmpresasAreasTrabalho));
    con.ExecuteDirect(fmt::format("INSERT INTO USUARIOEMPRESA (CODIGOUSUARIO, CODIGOEMPRESA) SELECT {}, "
                                  "CODIGOEMPRESA FROM EMPRESA",
                                  kUsuarioAreasTrabalho));
    transacao.Confirmar();
    ctx.sessao->GetUsuario().codigo = kUsuarioAreasTrabalho;
    ctx.sessao->Direitos().SetControlaDireitos(true);
    ConcederAreasTrabalho();
    LerMenusPropriosAreasTrabalho();
}

// `quantidade` classes of the benchmark, one entry each, spread over the six areas.
void RegistrarAcoesAreasTrabalho(std::size_t quantidade) {
    auto& ctx = CtxAreasTrabalho();
    for (std::size_t i = 0; i < quantidade; ++i) {
        const auto classe = fmt::format("TVornDPBenchAreaTrabalho{}", i);
        ctx.registros.emplace_back(
            classe, "TnDMPowerParam",
            fw::AcoesDasEntradas(
                {{.categoria = fmt::format("{:02} Grupo {}\\", 10 + i % 7, i % 7),
                  .caption = fmt::format("Tela do benchmark {}", i),
                  .ordem = static_cast<int>(i),
                  .classeAreaTrabalho = kAreasTrabalhoBench[i % kAreasTrabalhoBench.size()]}},
                classe, ""));
    }
    ConcederAreasTrabalho();
}

std::size_t ContarEntradasAreasTrabalho(const nlohmann::json& no) {
    std::size_t n =
        no.contains("classe") && no["classe"].is_string() && !no["classe"].get<std::string>().empty() ? 1 : 0;
    if (no.contains("itens"))
        for (const auto& item : no["itens"])
            n += ContarEntradasAreasTrabalho(item);
    return n;
}

void MontarAreasTrabalho(const std::string& nome) {
    auto& sessao = *CtxAreasTrabalho().sessao;
    fw::EscopoSessao escopo(sessao);
    std::size_t entradas = 0;
    std::size_t bytes = 0;
    fw::AcoesAreasTrabalho acoes(sessao);
    for (const char* area : kAreasTrabalhoBench) {
        if (!acoes.ClassePermitida(area)) continue;
        const auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(area);
        const auto pagina = dynamic_cast<fw::TnDMPowerParamAreaTrabalho&>(*dm).PaginaArea(acoes);
        entradas += ContarEntradasAreasTrabalho(pagina["menu"]);
        bytes += pagina.dump().size();
    }
    CtxAreasTrabalho().entradas[nome] = entradas;
    CtxAreasTrabalho().bytes[nome] = bytes;
}

// The class an action opens, as the areas' menus name it: the action's name without "act".
std::string ClasseDaAcaoBench(const fw::AcaoMenu& acao) {
    return acao.nome.size() > 3 && fw::MesmoTexto(std::string_view(acao.nome).substr(0, 3), "act")
               ? acao.nome.substr(3)
               : acao.nome;
}

struct DireitoClasseBench {
    bool controlada = false;
    bool concedida = false;
};

void PassarAcoesAreasTrabalho(const std::string& nome) {
    auto& sessao = *CtxAreasTrabalho().sessao;
    std::unordered_map<std::string, DireitoClasseBench> direitos;
    std::map<std::string, std::vector<std::string>> porArea;
    const auto acoes = fw::TodasAcoes(ModulosAreasTrabalho());
    for (const auto& acao : acoes) {
        auto& direito = direitos[fw::DobrarNome(acao.classe)];
        if (acao.controlaDireito) {
            direito.controlada = true;
            direito.concedida = direito.concedida || fw::AcaoPermitida(acao, sessao);
        }
        if (!acao.classeAreaTrabalho.empty() && DaAreaTrabalhoBench(acao))
            porArea[fw::DobrarNome(acao.classeAreaTrabalho)].push_back(ClasseDaAcaoBench(acao));
    }
    const auto abre = [&](const std::string& classe) {
        if (fw::AcharClasse(classe) == nullptr) return false;
        const auto it = direitos.find(fw::DobrarNome(classe));
        return it == direitos.end() || !it->second.controlada || it->second.concedida;
    };
    std::size_t entradas = 0;
    for (const char* area : kAreasTrabalhoBench) {
        if (!abre(area)) continue;
        if (!TemMenuProprioBench(area)) {
            for (const auto& classe : porArea[fw::DobrarNome(area)])
                entradas += abre(classe) ? 1 : 0;
            continue;
        }
        // An item left out takes the items under it.
        const auto& itens = CtxAreasTrabalho().menusProprios[area];
        std::vector<bool> mantidos(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            const auto& item = itens[i];
            const bool paiMantido = item.pai < 0 || mantidos[static_cast<std::size_t>(item.pai)];
            mantidos[i] = paiMantido && (item.classe.empty() || abre(item.classe));
            entradas += mantidos[i] && !item.classe.empty() ? 1 : 0;
        }
    }
    CtxAreasTrabalho().entradas[nome] = entradas;
    CtxAreasTrabalho().acoes[nome] = acoes.size();
}

void ImprimirAreasTrabalho(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& [nome, acoes] : CtxAreasTrabalho().acoes)
        nomes.push_back(nome.substr(0, nome.size() - std::string(" [bare]").size()));
    ImprimirContraBare(coletor, "six work-area menus", nomes, 1.5);
    auto& ctx = CtxAreasTrabalho();
    for (const auto& [nome, entradas] : ctx.entradas)
        fmt::print("{}: {} entries kept, {} actions registered, {} bytes of pages\n", nome, entradas,
                   ctx.acoes[nome], ctx.bytes[nome]);
    // The ratio means nothing unless both sides kept the same entries.
    for (const auto& nome : nomes)
        if (ctx.entradas[nome] != ctx.entradas[nome + " [bare]"])
            throw std::runtime_error(fmt::format("{}: the pages kept {} entries, the bare pass {}", nome,
                                                 ctx.entradas[nome], ctx.entradas[nome + " [bare]"]));
}

int RodarAreasTrabalho(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararAreasTrabalho();
    const auto instaladas = fw::TodasAcoes(ModulosAreasTrabalho()).size();
    for (const int vezes : {1, 10}) {
        const auto nome = fmt::format("menus over {}x the actions", vezes);
        // Each side runs once untimed first: the pages log each class this installation lacks once per
        // run, which a listing that follows does not pay again.
        Registrar(
            nome,
            [vezes, instaladas, nome] {
                if (vezes == 10 && CtxAreasTrabalho().registros.empty())
                    RegistrarAcoesAreasTrabalho(9 * instaladas);
                MontarAreasTrabalho(nome);
            },
            [nome] { MontarAreasTrabalho(nome); });
        Registrar(
            nome + " [bare]", [nome] { PassarAcoesAreasTrabalho(nome + " [bare]"); },
            [nome] { PassarAcoesAreasTrabalho(nome + " [bare]"); });
    }
    RodarEImprimir(ImprimirAreasTrabalho);
    CtxAreasTrabalho().registros.clear();
    CtxAreasTrabalho().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_areas_trabalho", argc, argv, RodarAreasTrabalho);
}
