/*
 * Checks how the actions contributed by registered classes become a menu: sorting, nesting under
 * parent actions, warnings, the browser's variant, merged categories, rights, paths and JSON. A
 * registration lasts as long as its RegistrarClasse object, so a test first creates ClassesDemo or
 * objects of its own and then builds the tree for a module set. The tree keeps top-level actions
 * in each node's acoes and hung ones in subAcoes, keyed by the parent's hash. Helpers search that
 * structure and filter out names registered elsewhere in the binary. The last two tests need no
 * registration: they cover segment names and the module mask.
 */
#include "framework/dm/MenuPrincipal.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDM.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Adds nothing but the inherited constructors. The registrations below all share it and differ by
// registered name, second argument and generator.
class TDMMenuTeste : public TnDM {
public:
    using TnDM::TnDM;
};

// The mask test at the end also uses these numbers as bit positions: it expects bits 1 and 9 by
// value, and 54879 to hold all three. A changed number must still fit those checks.
constexpr int kVorn = 1;
constexpr int kTirun = 2;
constexpr int kFendo = 9;

// Fills four fields and leaves the rest at AcaoMenu's defaults, which the tests rely on: the JSON
// test expects controlaDireito to be true for an action built by this alone. A backslash in
// categoria separates levels, so "10 Cadastros\\20 Históricos" is a node inside a node.
AcaoMenu Acao(std::string categoria, std::string caption, std::string nome, int ordem = 0) {
    AcaoMenu acao;
    acao.categoria = std::move(categoria);
    acao.caption = std::move(caption);
    acao.nome = std::move(nome);
    acao.ordem = ordem;
    return acao;
}

// Adds the actions when the module set holds any of the modules.
GeradorAcoes Para(std::set<int> servidos, ListaAcoes acoes) {
    // Both arguments are moved into the lambda because the generator outlives this call and runs
    // again for each list or tree built.
    return [servidos = std::move(servidos), acoes = std::move(acoes)](ListaAcoes& lista,
                                                                      const std::set<int>& modulos) {
        // One common module is enough: {1, 2} against {1} passes. With an empty servidos none_of
        // is true, so nothing is added.
        if (std::none_of(servidos.begin(), servidos.end(), [&](int m) { return modulos.count(m) > 0; }))
            return;
        // Appends copies, leaving alone what other generators already put in the list and keeping
        // acoes for the next run.
        lista.insert(lista.end(), acoes.begin(), acoes.end());
    };
}

// The link to the parent is a hash of its name, not a pointer, so the parent may be registered
// later, or not at all. The hash ignores case: "acttvorndmmenutestea" below finds
// actTVornDMMenuTesteA.
AcaoMenu ComPai(AcaoMenu acao, std::string_view nomePai) {
    acao.hashPai = GetHashComp(nomePai);
    return acao;
}

// The action stays in TodasAcoes but gets no place in the tree.
AcaoMenu ForaDoMenu(AcaoMenu acao) {
    acao.criarMenu = false;
    return acao;
}

// The action stays in MontarMenu's tree and drops out of MontarMenuWeb's.
AcaoMenu SoDesktop(AcaoMenu acao) {
    acao.criarHTTP = false;
    return acao;
}

// AcaoPermitida then lets the action through with no right granted.
AcaoMenu SemControle(AcaoMenu acao) {
    acao.controlaDireito = false;
    return acao;
}

// The demonstration classes, registered while the object lives.
struct ClassesDemo {
    // Orders 10, 10 and 5 put Rateio first; the tie at 10 is settled by caption, "Agrupamento"
    // before "Centro de Custos", although they are declared the other way round.
    RegistrarClasse<TDMMenuTeste> a{
        "TVornDMMenuTesteA", "TnDMClientDataSet",
        Para({kVorn}, {Acao("10 Cadastros\\100 Centro de Custos", "Centro de Custos", "", 10),
                       Acao("10 Cadastros\\100 Centro de Custos", "Agrupamento", "actMenuTesteAgrup", 10),
                       Acao("10 Cadastros\\100 Centro de Custos", "Rateio", "actMenuTesteRateio", 5)})};
    // Declares segment 20 before segment 3, so a tree that merely kept the order of registration
    // would fail the sorting test. The last action exists to differ between the desktop and web
    // trees.
    RegistrarClasse<TDMMenuTeste> b{
        "TVornDMMenuTesteB",
        {},
        Para({kVorn, kTirun},
             {Acao("10 Cadastros\\20 Históricos", "Históricos", "actMenuTesteHist"),
              Acao("10 Cadastros\\3 Empresas", "Empresas", "actMenuTesteEmpresas"),
              SoDesktop(Acao("10 Cadastros\\3 Empresas", "Importar empresas", "actMenuTesteSoDesktop", 1))})};
    // "01 Cadastros" has the name of "10 Cadastros" under another number: two nodes in the plain
    // tree, one in the merged tree. "10 Arquivos" ties with "10 Cadastros" on the number, so the
    // name decides.
    RegistrarClasse<TDMMenuTeste> c{
        "TVornDMMenuTesteC",
        {},
        Para({kVorn}, {Acao("01 Cadastros", "Cadastro antigo", "actMenuTesteAntigo"),
                       Acao("10 Arquivos", "Importar", "actMenuTesteImportar")})};
    // Serves module 9 alone, so it must be absent from whatever is built for {1}.
    RegistrarClasse<TDMMenuTeste> fendo{
        "TVornDMMenuTesteFendo", {}, Para({kFendo}, {Acao("10 Cadastros", "Só Fendo", "actMenuTesteFendo")})};
    // Also serves as the parent that exists without being in the menu, in the test of parents that
    // give no warning.
    RegistrarClasse<TDMMenuTeste> oculta{
        "TVornDMMenuTesteOculta",
        {},
        Para({kVorn}, {SemControle(ForaDoMenu(Acao("10 Cadastros", "Oculta", "actMenuTesteOculta")))})};
    // A chain of two links: Filho hangs from class A's action and Neto from Filho. Categories 98
    // and 99 occur nowhere else here, so finding either in the tree would mean that a hung action
    // had also made its own node.
    RegistrarClasse<TDMMenuTeste> filho{
        "TVornDMMenuTesteFilho",
        {},
        Para({kVorn}, {ComPai(Acao("99 Ignorada", "Filho", "actMenuTesteFilho"), "acttvorndmmenutestea"),
                       ComPai(Acao("98 Ignorada", "Neto", "actMenuTesteNeto"), "actMenuTesteFilho")})};
    // Its parent name matches no action, which makes this the case that must be reported.
    RegistrarClasse<TDMMenuTeste> perdida{
        "TVornDMMenuTestePerdida",
        {},
        Para({kVorn}, {ComPai(Acao("10 Cadastros\\20 Históricos", "Perdida", "actMenuTestePerdida"),
                              "actNaoExiste")})};
};

// Two prefixes are needed: one for names written out above, the other for a name made from the
// class name. A new demonstration action outside both would be silently dropped by NomesDemo.
bool EhDemo(const AcaoMenu& acao) {
    return acao.nome.starts_with("actMenuTeste") || acao.nome.starts_with("actTVornDMMenuTeste");
}

// Keeps the order of the input, so comparing the result with a list checks sorting as well as
// presence.
std::vector<std::string> NomesDemo(const std::vector<AcaoMenu>& acoes) {
    std::vector<std::string> nomes;
    for (const auto& acao : acoes)
        if (EhDemo(acao)) nomes.push_back(acao.nome);
    return nomes;
}

// Other tests of this binary register classes too: only the demonstration segments are looked at.
std::vector<std::string> SegmentosDemo(const NoMenu& no) {
    // A category missing from this set is skipped without notice, so a new demonstration category
    // has to be added here. The set only filters; the order of the result is that of no.filhos.
    static const std::set<std::string> kDemo{"01 Cadastros", "10 Arquivos",   "10 Cadastros",
                                             "3 Empresas",   "20 Históricos", "100 Centro de Custos"};
    std::vector<std::string> segmentos;
    for (const auto& filho : no.filhos)
        if (kDemo.count(filho.segmento)) segmentos.push_back(filho.segmento);
    return segmentos;
}

// Looks at direct children only and compares the whole segment, number included. The reference
// points into the tree passed in, so callers keep the root in a local. A missing segment throws,
// which tests also use to prove absence.
const NoMenu& Filho(const NoMenu& no, std::string_view segmento) {
    const auto it = std::find_if(no.filhos.begin(), no.filhos.end(),
                                 [&](const NoMenu& f) { return f.segmento == segmento; });
    if (it == no.filhos.end()) throw ENError("sem o segmento " + std::string(segmento));
    return *it;
}

// How many children of the node bear the name, numbers, case and accents aside.
int NosDeNome(const NoMenu& no, std::string_view nome) {
    // Counts instead of finding, so that categories left unmerged show up: "01 Cadastros" and "05
    // CADASTROS" side by side would give 2.
    return static_cast<int>(std::count_if(no.filhos.begin(), no.filhos.end(), [&](const NoMenu& f) {
        return CompareTextBR(NomeSegmento(f.segmento), nome) == 0;
    }));
}

// Depth-first search by exact name through the node's own actions, those hung under a parent, and
// then the child nodes.
bool ContemNoMenu(const NoMenu& no, std::string_view nome) {
    const auto temNome = [&](const std::vector<AcaoMenu>& acoes) {
        return std::any_of(acoes.begin(), acoes.end(), [&](const AcaoMenu& a) { return a.nome == nome; });
    };
    if (temNome(no.acoes)) return true;
    // Grandchildren sit in the same map as children, under their own parent's hash, so one flat
    // pass covers chains of any depth.
    for (const auto& [hash, acoes] : no.subAcoes)
        if (temNome(acoes)) return true;
    return std::any_of(no.filhos.begin(), no.filhos.end(),
                       [&](const NoMenu& f) { return ContemNoMenu(f, nome); });
}

// Matches part of a warning, so the tests depend on the action named in it and not on its wording.
bool TemAviso(const std::vector<std::string>& avisos, std::string_view trecho) {
    return std::any_of(avisos.begin(), avisos.end(),
                       [&](const std::string& a) { return a.find(trecho) != std::string::npos; });
}

TEST(MenuPrincipalTest, ArvoreOrdenadaPorNumeroDoSegmentoEDepoisNome) {
    ClassesDemo demo;
    std::vector<std::string> avisos;
    const auto raiz = MontarMenu({kVorn}, &avisos);

    // "10 Arquivos" before "10 Cadastros" by name; "01 Cadastros" stays apart from "10 Cadastros".
    EXPECT_EQ(SegmentosDemo(raiz), (std::vector<std::string>{"01 Cadastros", "10 Arquivos", "10 Cadastros"}));
    const auto& cadastros = Filho(raiz, "10 Cadastros");
    // The node's ordem comes from the number that leads its segment.
    EXPECT_EQ(cadastros.ordem, 10);
    // By number, not by text ("100" < "20" < "3" as text).
    EXPECT_EQ(SegmentosDemo(cadastros),
              (std::vector<std::string>{"3 Empresas", "20 Históricos", "100 Centro de Custos"}));

    // ordem first, then caption; the empty name became "act" + class name.
    EXPECT_EQ(NomesDemo(Filho(cadastros, "100 Centro de Custos").acoes),
              (std::vector<std::string>{"actMenuTesteRateio", "actMenuTesteAgrup", "actTVornDMMenuTesteA"}));
    EXPECT_EQ(NomesDemo(Filho(raiz, "01 Cadastros").acoes), (std::vector<std::string>{"actMenuTesteAntigo"}));

    // The module-9 class gives nothing for {1}; the criarMenu=false action stays out of the tree.
    EXPECT_FALSE(ContemNoMenu(raiz, "actMenuTesteFendo"));
    EXPECT_FALSE(ContemNoMenu(raiz, "actMenuTesteOculta"));
    // TodasAcoes filters by module but not by criarMenu, which is why Oculta is listed here and
    // Fendo is not.
    const auto todas = TodasAcoes({kVorn});
    const auto nomesTodas = NomesDemo(todas);
    EXPECT_NE(std::find(nomesTodas.begin(), nomesTodas.end(), "actMenuTesteOculta"), nomesTodas.end());
    EXPECT_EQ(std::find(nomesTodas.begin(), nomesTodas.end(), "actMenuTesteFendo"), nomesTodas.end());

    // The module set decides: for {9} only the Fendo class is there.
    EXPECT_EQ(NomesDemo(TodasAcoes({kFendo})), (std::vector<std::string>{"actMenuTesteFendo"}));
    EXPECT_TRUE(ContemNoMenu(MontarMenu({kFendo}), "actMenuTesteFendo"));
}

TEST(MenuPrincipalTest, AcaoFilhaFicaSobAPaiEPaiInexistenteGeraAviso) {
    ClassesDemo demo;
    std::vector<std::string> avisos;
    const auto raiz = MontarMenu({kVorn}, &avisos);

    // The child's own category is ignored: it sits under its parent, and the grandchild under it.
    const auto& centro = Filho(Filho(raiz, "10 Cadastros"), "100 Centro de Custos");
    // The children are held by the node where the topmost parent sits, under the hash of that
    // parent's name. The ASSERT keeps the iterator from being used when nothing was found.
    const auto itFilhos = centro.subAcoes.find(GetHashComp("actTVornDMMenuTesteA"));
    ASSERT_NE(itFilhos, centro.subAcoes.end());
    EXPECT_EQ(NomesDemo(itFilhos->second), (std::vector<std::string>{"actMenuTesteFilho"}));
    // The grandchild is looked up in the same node's map, with Filho as the key.
    const auto itNetos = centro.subAcoes.find(GetHashComp("actMenuTesteFilho"));
    ASSERT_NE(itNetos, centro.subAcoes.end());
    EXPECT_EQ(NomesDemo(itNetos->second), (std::vector<std::string>{"actMenuTesteNeto"}));
    // Hung actions leave no node behind for the category they declared.
    EXPECT_THROW(Filho(raiz, "99 Ignorada"), ENError);
    EXPECT_THROW(Filho(raiz, "98 Ignorada"), ENError);

    // A parent that matches nothing: kept at its category and reported.
    EXPECT_EQ(NomesDemo(Filho(Filho(raiz, "10 Cadastros"), "20 Históricos").acoes),
              (std::vector<std::string>{"actMenuTesteHist", "actMenuTestePerdida"}));
    // The warning has to name the action that lost its parent; an action whose parent was found
    // must not appear in one.
    EXPECT_TRUE(TemAviso(avisos, "actMenuTestePerdida"));
    EXPECT_FALSE(TemAviso(avisos, "actMenuTesteFilho"));
}

// A parent that exists but is not in this menu, and a work area's action whose parent matches nothing, stay
// at their category without a warning: their place is known.
TEST(MenuPrincipalTest, PaiForaDoMenuOuDeAreaDeTrabalhoSemAviso) {
    // Built apart from the list because classeAreaTrabalho must be set before the action is copied
    // into the generator. That field marks it as a work area's action and spares it the warning
    // that Perdida gets for the same kind of unmatched parent.
    auto daArea =
        ComPai(Acao("00 Áreas de Trabalho\\01 Área", "Na Área", "actMenuTesteNaArea"), "actMenuTesteNenhuma");
    daArea.classeAreaTrabalho = "TVornDPAreaTrabalhoTeste";
    // Registered before the class that brings actMenuTesteOculta: parents are matched when the
    // menu is built, so this order does not matter.
    RegistrarClasse<TDMMenuTeste> pais{
        "TVornDMMenuTestePais",
        {},
        Para({kVorn}, {ComPai(Acao("10 Cadastros\\20 Históricos", "Sob Oculta", "actMenuTesteSobOculta"),
                              "actMenuTesteOculta"),
                       daArea})};
    ClassesDemo demo;
    std::vector<std::string> avisos;
    const auto raiz = MontarMenu({kVorn}, &avisos);
    EXPECT_TRUE(ContemNoMenu(Filho(Filho(raiz, "10 Cadastros"), "20 Históricos"), "actMenuTesteSobOculta"));
    EXPECT_TRUE(ContemNoMenu(raiz, "actMenuTesteNaArea"));
    EXPECT_FALSE(TemAviso(avisos, "actMenuTesteSobOculta"));
    EXPECT_FALSE(TemAviso(avisos, "actMenuTesteNaArea"));
    // Shows that warnings were being collected, which gives the two absences above their meaning.
    EXPECT_TRUE(TemAviso(avisos, "actMenuTestePerdida"));
}

// Um names Dois as parent and Dois names Um, so neither leads to a top-level action. Both fall
// back to their category, while Tres, outside the ring, keeps Um as its parent.
TEST(MenuPrincipalTest, CicloDePaisFicaNaCategoriaComAviso) {
    RegistrarClasse<TDMMenuTeste> ciclo{
        "TVornDMMenuTesteCiclo",
        {},
        Para({kVorn},
             {ComPai(Acao("10 Cadastros\\20 Históricos", "Um", "actMenuTesteUm"), "actMenuTesteDois"),
              ComPai(Acao("10 Cadastros\\20 Históricos", "Dois", "actMenuTesteDois"), "actMenuTesteUm"),
              ComPai(Acao("77 Ignorada", "Tres", "actMenuTesteTres"), "actMenuTesteUm")})};
    std::vector<std::string> avisos;
    const auto raiz = MontarMenu({kVorn}, &avisos);
    const auto& historicos = Filho(Filho(raiz, "10 Cadastros"), "20 Históricos");
    // Both have order 0, so the captions decide: "Dois" before "Um".
    EXPECT_EQ(NomesDemo(historicos.acoes), (std::vector<std::string>{"actMenuTesteDois", "actMenuTesteUm"}));
    EXPECT_TRUE(TemAviso(avisos, "actMenuTesteUm"));
    EXPECT_TRUE(TemAviso(avisos, "actMenuTesteDois"));
    // An action hanging from the ring still goes under its parent.
    EXPECT_EQ(GetMenuAction(raiz, "actMenuTesteTres"), "Cadastros > Históricos > Um > Tres");
    // The JSON nests actions inside their parents, so a ring left in the tree would have no end.
    EXPECT_NO_THROW(MenuParaJson(raiz));
}

// A path is the category names without numbers, then the captions from the topmost parent down to
// the action. A caption equal to its category therefore appears twice, as in the first case. The
// second case shows that the lookup ignores case; Oculta and Fendo are not in this tree and have
// no path.
TEST(MenuPrincipalTest, GetMenuActionDaOCaminhoSemNumeros) {
    ClassesDemo demo;
    const auto raiz = MontarMenu({kVorn});
    // Naming the type lets the braced list in the loop be deduced as a list of Caso.
    struct Caso {
        std::string_view nome;
        std::string_view caminho;
    };
    for (const auto& [nome, caminho] : {
             Caso{"actTVornDMMenuTesteA", "Cadastros > Centro de Custos > Centro de Custos"},
             Caso{"ACTMENUTESTERATEIO", "Cadastros > Centro de Custos > Rateio"},
             Caso{"actMenuTesteNeto", "Cadastros > Centro de Custos > Centro de Custos > Filho > Neto"},
             Caso{"actMenuTestePerdida", "Cadastros > Históricos > Perdida"},
             Caso{"actMenuTesteAntigo", "Cadastros > Cadastro antigo"},
             Caso{"actMenuTesteOculta", ""},
             Caso{"actMenuTesteFendo", ""},
             Caso{"", ""},
         })
        EXPECT_EQ(GetMenuAction(raiz, nome), caminho) << nome;
}

TEST(MenuPrincipalTest, MenuWebDeixaForaAsAcoesSemHTTP) {
    ClassesDemo demo;
    // Establishes that the action is in the ordinary tree, so its absence from the web tree comes
    // from criarHTTP.
    EXPECT_TRUE(ContemNoMenu(MontarMenu({kVorn}), "actMenuTesteSoDesktop"));
    const auto web = MontarMenuWeb({kVorn});
    EXPECT_FALSE(ContemNoMenu(web, "actMenuTesteSoDesktop"));
    EXPECT_FALSE(ContemNoMenu(web, "actMenuTesteOculta"));
    EXPECT_TRUE(ContemNoMenu(web, "actMenuTesteEmpresas"));
    EXPECT_TRUE(ContemNoMenu(web, "actMenuTesteNeto"));
}

TEST(MenuPrincipalTest, AcaoPermitidaSegueODireito) {
    ClassesDemo demo;
    // An in-memory database starts empty, so no right exists until the test grants one.
    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    // With control switched on, an action under rights control is refused until its right is
    // granted.
    sessao.Direitos().SetControlaDireitos(true);
    const auto todas = TodasAcoes({kVorn});
    const auto acao = [&](std::string_view nome) {
        return *std::find_if(todas.begin(), todas.end(), [&](const AcaoMenu& a) { return a.nome == nome; });
    };

    EXPECT_FALSE(AcaoPermitida(acao("actTVornDMMenuTesteA"), sessao));
    // Rights are granted by action name: this one opens a single action, and Rateio is still
    // refused below.
    sessao.Direitos().Conceder("actTVornDMMenuTesteA");
    EXPECT_TRUE(AcaoPermitida(acao("actTVornDMMenuTesteA"), sessao));
    // Not under rights control: allowed without the right.
    EXPECT_TRUE(AcaoPermitida(acao("actMenuTesteOculta"), sessao));
    EXPECT_FALSE(AcaoPermitida(acao("actMenuTesteRateio"), sessao));
    // An administrator passes without the right that was missing on the previous check.
    sessao.GetUsuario().administrador = true;
    EXPECT_TRUE(AcaoPermitida(acao("actMenuTesteRateio"), sessao));
}

TEST(MenuPrincipalTest, MenuParaJson) {
    ClassesDemo demo;
    const auto json = MenuParaJson(MontarMenu({kVorn}));
    EXPECT_EQ(json["segmento"], "");
    ASSERT_TRUE(json["filhos"].is_array());
    // The deduced return type is a json value, so the caller gets its own copy of the node.
    const auto porSegmento = [](const nlohmann::json& lista, std::string_view segmento) {
        for (const auto& no : lista)
            if (no["segmento"] == segmento) return no;
        throw ENError("sem o segmento " + std::string(segmento));
    };
    const auto cadastros = porSegmento(json["filhos"], "10 Cadastros");
    EXPECT_EQ(cadastros["nome"], "Cadastros");
    EXPECT_EQ(cadastros["ordem"], 10);
    const auto centro = porSegmento(cadastros["filhos"], "100 Centro de Custos");
    EXPECT_EQ(centro["nome"], "Centro de Custos");
    EXPECT_TRUE(centro["filhos"].empty());
    // Three, not five: Filho and Neto are nested under their parents. The ASSERT guards the index
    // used next.
    ASSERT_EQ(centro["acoes"].size(), 3U);
    // Last of the three: Rateio has order 5, and "Agrupamento" precedes "Centro de Custos" at
    // order 10.
    const auto& a = centro["acoes"][2];
    EXPECT_EQ(a["nome"], "actTVornDMMenuTesteA");
    EXPECT_EQ(a["caption"], "Centro de Custos");
    EXPECT_EQ(a["ordem"], 10);
    EXPECT_EQ(a["controlaDireito"], true);
    EXPECT_EQ(a["separador"], false);
    // What the tree holds flat in subAcoes becomes real nesting here: each action carries its
    // children in its own acoes.
    ASSERT_EQ(a["acoes"].size(), 1U);
    EXPECT_EQ(a["acoes"][0]["nome"], "actMenuTesteFilho");
    ASSERT_EQ(a["acoes"][0]["acoes"].size(), 1U);
    EXPECT_EQ(a["acoes"][0]["acoes"][0]["nome"], "actMenuTesteNeto");
    EXPECT_TRUE(a["acoes"][0]["acoes"][0]["acoes"].empty());
}

// A work area's own entry beside the category its members sit under, of the same caption: in the browser's
// menu the entry goes into that category, so the level names each once. Another action named as a category
// ("Pagamentos" beside "Pagamentos") stays where it is.
TEST(MenuPrincipalTest, AcaoDeMesmoNomeDeUmaCategoriaEntraNela) {
    ClassesDemo demo;
    // Registered with kBaseAreaTrabalho, unlike the demonstration classes. The first action's
    // caption equals the last segment of the category that holds the second.
    RegistrarClasse<TDMMenuTeste> area{
        "TVornDMMenuTesteArea", kBaseAreaTrabalho,
        Para({kVorn}, {Acao("00 Áreas Teste", "Área Um", "actMenuTesteAreaUm", 10),
                       Acao("00 Áreas Teste\\Área Um", "Membro", "actMenuTesteMembro", 5)})};
    // Not const, because JuntarCategorias rearranges the tree in place.
    auto web = MontarMenuWeb({kVorn});
    JuntarCategorias(web);
    const auto& areas = Filho(web, "00 Áreas Teste");
    // The entry has moved one level down, where order 5 puts Membro ahead of it at 10.
    EXPECT_TRUE(areas.acoes.empty());
    EXPECT_EQ(NomesDemo(Filho(areas, "Área Um").acoes),
              (std::vector<std::string>{"actMenuTesteMembro", "actMenuTesteAreaUm"}));
}

TEST(MenuPrincipalTest, MenuUnidoJuntaCategoriasDeMesmoNome) {
    ClassesDemo demo;
    // Each entry brings one kind of repetition: a category spelled differently, the same action
    // registered twice (Antigo and Rateio), two actions whose captions differ only by case, and a
    // child hanging from the one that will be dropped.
    RegistrarClasse<TDMMenuTeste> repetidas{
        "TVornDMMenuTesteRepetidas",
        {},
        Para({kVorn}, {Acao("05 CADASTROS\\30 HISTORICOS", "Outro histórico", "actMenuTesteOutroHist"),
                       Acao("01 Cadastros", "Cadastro antigo", "actMenuTesteAntigo"),
                       Acao("10 Cadastros\\100 Centro de Custos", "Rateio", "actMenuTesteRateio", 5),
                       Acao("05 Cadastros\\100 Centro de Custos", "RATEIO", "actMenuTesteRateioDois", 7),
                       ComPai(Acao("", "Sub-rateio", "actMenuTesteSubRateio"), "actMenuTesteRateioDois")})};
    // Two routes must give the same result: the tree that comes already merged, and a web tree
    // merged afterwards.
    for (const auto& raiz : {MontarMenuUnido({kVorn}), [] {
                                 auto web = MontarMenuWeb({kVorn});
                                 JuntarCategorias(web);
                                 return web;
                             }()}) {
        // One node per name, with the lowest number and its text. Other tests of this binary register
        // categories too, so names are counted rather than listed.
        for (const auto* nome : {"Cadastros", "Arquivos"})
            EXPECT_EQ(NosDeNome(raiz, nome), 1) << nome;
        // Numbers 01, 05 and 10 compete for the name "Cadastros", and 01 wins.
        const auto& cadastros = Filho(raiz, "01 Cadastros");
        EXPECT_EQ(cadastros.ordem, 1);
        EXPECT_EQ(NomesDemo(cadastros.acoes), (std::vector<std::string>{"actMenuTesteAntigo"}));
        // Below it too: "30 HISTORICOS" joins "20 Históricos" (case and accents aside), under the lower
        // number.
        for (const auto* nome : {"Empresas", "Históricos", "Centro de Custos"})
            EXPECT_EQ(NosDeNome(cadastros, nome), 1) << nome;
        EXPECT_TRUE(ContemNoMenu(cadastros, "actMenuTesteEmpresas"));
        EXPECT_EQ(
            NomesDemo(Filho(cadastros, "20 Históricos").acoes),
            (std::vector<std::string>{"actMenuTesteHist", "actMenuTesteOutroHist", "actMenuTestePerdida"}));
        // An action given twice, or two of one caption, stay once: the first by order, with what hung under
        // the other.
        EXPECT_EQ(
            NomesDemo(Filho(cadastros, "100 Centro de Custos").acoes),
            (std::vector<std::string>{"actMenuTesteRateio", "actMenuTesteAgrup", "actTVornDMMenuTesteA"}));
        // RateioDois (order 7) gives way to Rateio (order 5) under the same caption, and its child
        // is hung again under the one that stays.
        EXPECT_EQ(GetMenuAction(raiz, "actMenuTesteSubRateio"),
                  "Cadastros > Centro de Custos > Rateio > Sub-rateio");
        EXPECT_EQ(GetMenuAction(raiz, "actMenuTesteRateioDois"), "");
        EXPECT_EQ(GetMenuAction(raiz, "actMenuTesteNeto"),
                  "Cadastros > Centro de Custos > Centro de Custos > Filho > Neto");
    }
    // The tree as built keeps every category apart.
    EXPECT_EQ(SegmentosDemo(MontarMenu({kVorn})),
              (std::vector<std::string>{"01 Cadastros", "10 Arquivos", "10 Cadastros"}));
}

// Drops the leading number, zeros included, and the spaces after it. Text without a number comes
// back unchanged, and so does a run of digits as long as the last case, which is not taken for a
// number.
TEST(MenuPrincipalTest, NomeSegmento) {
    struct Caso {
        std::string_view segmento, nome;
    };
    for (const auto& [segmento, nome] :
         {Caso{"10 Cadastros", "Cadastros"}, Caso{"010  Centro de Custos", "Centro de Custos"},
          Caso{"Sem número", "Sem número"}, Caso{"99999999999999 Grande", "99999999999999 Grande"}})
        EXPECT_EQ(NomeSegmento(segmento), nome) << segmento;
}

TEST(MenuPrincipalTest, TnPerModulos) {
    // 54879 = 32768 + 16384 + 4096 + 1024 + 512 + 64 + 31, that is bits 15, 14, 12, 10, 9, 6 and 4
    // to 0.
    const TnPerModulos mascara{54879};
    EXPECT_EQ(mascara.Modulos(), (std::set<int>{0, 1, 2, 3, 4, 6, 9, 10, 12, 14, 15}));
    for (int modulo : {kVorn, kTirun, kFendo, 12})
        EXPECT_TRUE(mascara.Contem(modulo)) << modulo;
    // Asking about a number outside 0 to 63 answers false; only building from a set that contains
    // one throws.
    for (int modulo : {5, 7, 8, 11, 13, 16, 63, -1, 64})
        EXPECT_FALSE(mascara.Contem(modulo)) << modulo;

    // A set lists module numbers, while a plain integer is taken as the mask itself. {1, 9} gives
    // 2 + 512 = 514.
    const TnPerModulos lista{std::set<int>{kVorn, kFendo}};
    EXPECT_EQ(lista.Mascara(), (1U << 1) | (1U << 9));
    EXPECT_EQ(lista, TnPerModulos(std::set<int>{kVorn, kFendo}));
    EXPECT_EQ(TnPerModulos(lista.Modulos()), lista);
    EXPECT_TRUE(TnPerModulos{std::set<int>{63}}.Contem(63));
    EXPECT_FALSE(TnPerModulos{63}.Contem(63)); // a mask, bits 0..5
    EXPECT_THROW(TnPerModulos(std::set<int>{-1}), ENError);
    EXPECT_THROW(TnPerModulos(std::set<int>{64}), ENError);
}

} // namespace
} // namespace fw
