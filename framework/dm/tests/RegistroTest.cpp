/*
 * Exercises the registry that maps class names to factories for data modules: registering,
 * finding, replacing, listing and removing. Names match regardless of ASCII case and of one
 * leading T, and the tests check that lookup, replacement and removal all follow that rule. The
 * registry is shared by the whole process and several tests leave their entries behind, so each
 * test uses class names of its own. Where it matters which factory an entry holds, the test
 * creates an object and reads its PegarTipoObjeto.
 */
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

class TDMRegistroA : public TnDM {
public:
    using TnDM::TnDM;
};

// Differs from TDMRegistroA only in answering 1 here, which lets a test tell which of the two
// classes a factory built.
class TDMRegistroB : public TnDM {
public:
    using TnDM::TnDM;
    int PegarTipoObjeto() const override { return 1; }
};

// Builds a descriptor whose factory makes TDMRegistroB for tipo 1 and TDMRegistroA for anything
// else. The lambda captures tipo by value because it outlives this call inside the registry.
DescritorClasse Descritor(std::string nome, int tipo) {
    DescritorClasse d;
    d.nome = std::move(nome);
    d.criar = [tipo](Sessao& s) -> std::unique_ptr<TnDM> {
        if (tipo == 1) return std::make_unique<TDMRegistroB>(s);
        return std::make_unique<TDMRegistroA>(s);
    };
    return d;
}

// Counts entries by the registry's own notion of equal names, so a duplicate left under another
// spelling is counted too.
std::size_t QuantasVezes(std::string_view nome) {
    const auto nomes = ClassesRegistradas();
    return static_cast<std::size_t>(std::count_if(
        nomes.begin(), nomes.end(), [&](const std::string& n) { return MesmoNomeClasse(n, nome); }));
}

TEST(RegistroTest, NomeIgnoraCaixaETInicial) {
    nRegisterClass(Descritor("TVornDMRegistroCaixa", 0));
    nRegisterClass(Descritor("VornDMRegistroSemT", 0));
    nRegisterClass(Descritor("TTabelaRegistro", 0));
    struct Caso {
        std::string_view procurado;
        const char* achado; // nullptr: not found
    };
    // The sought and the registered name may differ by one leading T, in either direction.
    // TTVornDMRegistroCaixa is one T away from its entry and is found; TTVornDMRegistroSemT is two
    // away from VornDMRegistroSemT and is not.
    for (const auto& [procurado, achado] : {
             Caso{"TVornDMRegistroCaixa", "TVornDMRegistroCaixa"},
             Caso{"VornDMRegistroCaixa", "TVornDMRegistroCaixa"},
             Caso{"tvorndmregistrocaixa", "TVornDMRegistroCaixa"},
             Caso{"VORNDMREGISTROCAIXA", "TVornDMRegistroCaixa"},
             Caso{"TVornDMRegistroSemT", "VornDMRegistroSemT"},
             Caso{"vorndmregistrosemt", "VornDMRegistroSemT"},
             Caso{"TabelaRegistro", "TTabelaRegistro"},
             Caso{"ttabelaregistro", "TTabelaRegistro"},
             Caso{"TTVornDMRegistroCaixa", "TVornDMRegistroCaixa"}, // one "T" dropped
             Caso{"TTVornDMRegistroSemT", nullptr},
             Caso{"VornDMRegistro", nullptr},
             Caso{"XVornDMRegistroCaixa", nullptr},
             Caso{"abelaRegistro", nullptr},
             Caso{"", nullptr},
         }) {
        const auto* d = AcharClasse(procurado);
        if (achado) {
            ASSERT_NE(d, nullptr) << procurado;
            // The descriptor keeps the spelling used at registration, whatever spelling was
            // searched for.
            EXPECT_EQ(d->nome, achado) << procurado;
        } else {
            EXPECT_EQ(d, nullptr) << procurado;
        }
    }
}

TEST(RegistroTest, MesmoNomeClasse) {
    struct Caso {
        std::string_view a, b;
        bool mesmo;
    };
    for (const auto& [a, b, mesmo] : {
             Caso{"TVornDMLctoCtb", "TVornDMLctoCtb", true}, Caso{"TVornDMLctoCtb", "VornDMLctoCtb", true},
             Caso{"VornDMLctoCtb", "tvorndmlctoctb", true}, Caso{"tvorndmlctoctb", "VORNDMLCTOCTB", true},
             Caso{"TVornDMLctoCtb", "TVornDMLctoCtbAntigo", false},
             Caso{"TTVornDMLctoCtb", "VornDMLctoCtb", false}, Caso{"XVornDMLctoCtb", "VornDMLctoCtb", false},
             Caso{"Á", "á", false}, // ASCII fold only
         }) {
        EXPECT_EQ(MesmoNomeClasse(a, b), mesmo) << a << " / " << b;
        // Checked with the arguments swapped as well, since the optional T may be on either side.
        EXPECT_EQ(MesmoNomeClasse(b, a), mesmo) << b << " / " << a;
    }
}

TEST(RegistroTest, RegistrarDeNovoSubstitui) {
    // The factories need a session to build a module, so an in-memory SQLite database supplies
    // one.
    auto s = std::make_unique<Sessao>(Conexao::Abrir("sqlite::memory:"));
    nRegisterClass(Descritor("TVornDMRegistroTrocado", 0));
    // Another spelling of the same name replaces the entry too.
    nRegisterClass(Descritor("vorndmregistrotrocado", 1));
    EXPECT_EQ(QuantasVezes("TVornDMRegistroTrocado"), 1u);
    const auto* d = AcharClasse("TVornDMRegistroTrocado");
    ASSERT_NE(d, nullptr);
    // Replacing takes over the new spelling along with the new factory, which the next check
    // confirms by creating a TDMRegistroB.
    EXPECT_EQ(d->nome, "vorndmregistrotrocado");
    EXPECT_EQ(d->criar(*s)->PegarTipoObjeto(), 1);
}

TEST(RegistroTest, DesregistrarPorQualquerGrafia) {
    nRegisterClass(Descritor("TVornDMRegistroRemovido", 0));
    nUnRegisterClass("vorndmregistroremovido");
    EXPECT_EQ(AcharClasse("TVornDMRegistroRemovido"), nullptr);
    EXPECT_EQ(QuantasVezes("TVornDMRegistroRemovido"), 0u);
    nUnRegisterClass("TVornDMRegistroRemovido"); // absent: nothing happens
}

TEST(RegistroTest, ClassesRegistradasOrdenadas) {
    nRegisterClass(Descritor("TVornDMRegistroOrdemB", 0));
    // Registered second and in lower case on purpose. In plain byte order "t" sorts after "T",
    // which would put this name last; it comes first only if the list is ordered without regard to
    // case.
    nRegisterClass(Descritor("tvorndmregistroordema", 0));
    const auto nomes = ClassesRegistradas();
    const auto a = std::find(nomes.begin(), nomes.end(), "tvorndmregistroordema");
    const auto b = std::find(nomes.begin(), nomes.end(), "TVornDMRegistroOrdemB");
    ASSERT_NE(a, nomes.end());
    ASSERT_NE(b, nomes.end());
    EXPECT_LT(a, b);
}

TEST(RegistroTest, RegistroDeUmaLinhaDuraEnquantoAUnidade) {
    auto s = std::make_unique<Sessao>(Conexao::Abrir("sqlite::memory:"));
    {
        // The object registers the class when built and removes it when destroyed, so the name is
        // gone after the inner block. The second argument becomes classeBase.
        const RegistrarClasse<TDMRegistroB> reg{"TVornDMRegistroUnidade", "TnDM"};
        const auto* d = AcharClasse("VornDMRegistroUnidade");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->classeBase, "TnDM");
        EXPECT_EQ(d->criar(*s)->PegarTipoObjeto(), 1);
    }
    EXPECT_EQ(AcharClasse("TVornDMRegistroUnidade"), nullptr);
}

TEST(RegistroTest, UnidadeAntigaNaoRemoveARegistroMaisNovo) {
    // Held in an optional so that it can be destroyed while the newer registration is still alive;
    // plain locals would be destroyed in the opposite order.
    std::optional<RegistrarClasse<TDMRegistroA>> antiga;
    antiga.emplace("TVornDMRegistroRecarregado");
    // The library is loaded again before the old copy goes away.
    const RegistrarClasse<TDMRegistroB> nova{"TVornDMRegistroRecarregado"};
    // By now the name belongs to the newer object, so this destructor must leave the entry alone.
    // Removing by name alone would take the new class away.
    antiga.reset();
    auto s = std::make_unique<Sessao>(Conexao::Abrir("sqlite::memory:"));
    const auto* d = AcharClasse("TVornDMRegistroRecarregado");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->criar(*s)->PegarTipoObjeto(), 1);
}

} // namespace
} // namespace fw
