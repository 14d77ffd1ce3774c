/*
 * Checks a data module that hands out components, properties and methods by name, ignoring the
 * letter case of the name. The test module registers its own members in its constructor, and the
 * fixture creates it by class name inside an open session, so the tests reach it as a caller
 * holding only strings would. Failures are compared as exact messages, which carry the name asked
 * for and the class of the module.
 */
#include "framework/dm/TnDM.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct Resultado {
    std::vector<int> linhas;
};

class TDMComponentesTeste : public TnDM {
public:
    // Members are built before the constructor body runs, so references to them can be published
    // here. The lambdas that capture this tie the module to its address.
    explicit TDMComponentesTeste(Sessao& s) : TnDM(s) {
        Publicar("nClientDataSet", resultado);
        Publicar("cdsTitulo", titulo);
        RegistrarPropriedade(
            "CodigoEmpresa", [this] { return Variant(codigoEmpresa); },
            [this](const Variant& v) { codigoEmpresa = v.AsInt(); });
        // No setter is given, and that alone makes the property read-only.
        RegistrarPropriedade("Versao", [] { return Variant("2.1"); });
        RegistrarMetodo("SomarAjax", [](const nlohmann::json& args) {
            return nlohmann::json(args.at("a").get<int>() + args.at("b").get<int>());
        });
        // The return type is spelled out because a body that only throws would be deduced as void.
        RegistrarMetodo("FalharCloud", [](const nlohmann::json&) -> nlohmann::json {
            throw ENError("sem conexão com o serviço");
        });
    }

    // Publishing the name again points it at another object.
    void TrocarResultado() { Publicar("NCLIENTDATASET", outro); }

    Resultado resultado;
    Resultado outro;
    std::string titulo = "Balancete";
    int codigoEmpresa = 0;
};

class TnDMTest : public ::testing::Test {
protected:
    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    EscopoSessao escopo{sessao};
    // Members are built in the order written, so the session and its scope exist before the module
    // is created.
    TDMComponentesTeste& dm = CriarDMComo<TDMComponentesTeste>("TDMComponentesTeste");
};

// Gives the message of an ENError, or a marker text, so an action that fails to throw shows up
// plainly in the comparison. Other exceptions pass through and fail the test.
std::string ErroTnDM(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const ENError& e) {
        return e.what();
    }
    return "sem erro";
}

TEST_F(TnDMTest, ComponentePorNome) {
    auto& r = dm.Componente<Resultado>("nclientdataset");
    // Equal addresses show that the lookup gives the published object itself, so the 7 pushed
    // through r lands in dm.resultado.
    EXPECT_EQ(&r, &dm.resultado);
    r.linhas.push_back(7);
    EXPECT_EQ(dm.resultado.linhas, std::vector<int>{7});
    EXPECT_EQ(dm.Componente<std::string>("CDSTITULO"), "Balancete");

    dm.TrocarResultado();
    EXPECT_EQ(&dm.Componente<Resultado>("nClientDataSet"), &dm.outro);
}

TEST_F(TnDMTest, ComponenteAusenteOuDeOutroTipo) {
    EXPECT_EQ(ErroTnDM([&] { dm.Componente<Resultado>("cdsDRE"); }),
              "Componente não encontrado: cdsDRE em TDMComponentesTeste");
    EXPECT_EQ(ErroTnDM([&] { dm.Componente<std::vector<int>>("nClientDataSet"); }),
              "Componente nClientDataSet em TDMComponentesTeste não é do tipo std::vector<int, "
              "std::allocator<int> >");
}

TEST_F(TnDMTest, PropriedadesDaBasePorNome) {
    struct Caso {
        std::string_view nome;
        std::function<bool()> ler;
    };
    for (const auto& [nome, ler] : {
             Caso{"EhImportacao", [&] { return dm.EhImportacao(); }},
             Caso{"automatico", [&] { return dm.Automatico(); }},
             Caso{"APPLYUPDATESMANUAL", [&] { return dm.ApplyUpdatesManual(); }},
         }) {
        EXPECT_FALSE(dm.GetRttiProperty(nome).AsBool()) << nome;
        // Written first as text and then as a bool: "1" converts to true, and the typed getter
        // must agree with the value read by name.
        dm.SetRttiProperty(nome, "1");
        EXPECT_TRUE(ler()) << nome;
        EXPECT_TRUE(dm.GetRttiProperty(nome).AsBool()) << nome;
        dm.SetRttiProperty(nome, false);
        EXPECT_FALSE(ler()) << nome;
    }
}

TEST_F(TnDMTest, PropriedadesDaClasse) {
    dm.SetRttiProperty("codigoempresa", "12");
    EXPECT_EQ(dm.codigoEmpresa, 12);
    EXPECT_EQ(dm.GetRttiProperty("CodigoEmpresa").AsInt(), 12);
    EXPECT_EQ(dm.GetRttiProperty("Versao").AsString(), "2.1");
    EXPECT_EQ(ErroTnDM([&] { dm.SetRttiProperty("Versao", "3"); }),
              "Propriedade somente leitura: Versao em TDMComponentesTeste");
    EXPECT_EQ(ErroTnDM([&] { dm.GetRttiProperty("PodeLancarGerencial"); }),
              "Propriedade não encontrada: PodeLancarGerencial em TDMComponentesTeste");
    EXPECT_EQ(ErroTnDM([&] { dm.SetRttiProperty("PodeLancarGerencial", true); }),
              "Propriedade não encontrada: PodeLancarGerencial em TDMComponentesTeste");
}

TEST_F(TnDMTest, MetodosPorNome) {
    // The arguments travel as one JSON object, a = 2 and b = 40, and the result comes back as JSON
    // 42.
    EXPECT_EQ(dm.ChamarMetodo("somarajax", {{"a", 2}, {"b", 40}}), nlohmann::json(42));
    EXPECT_EQ(ErroTnDM([&] { dm.ChamarMetodo("SomarCloud", {}); }),
              "Método não encontrado: SomarCloud em TDMComponentesTeste");
    // An error thrown inside the method reaches the caller with its message unchanged, without the
    // module's name added.
    EXPECT_EQ(ErroTnDM([&] { dm.ChamarMetodo("FalharCloud", {}); }), "sem conexão com o serviço");
}

TEST_F(TnDMTest, ValoresPadraoDaBase) {
    // Built directly instead of through CriarDMComo, so the class name is empty, whereas the
    // fixture's module reports its own in every error it raises.
    TnDM base(sessao);
    EXPECT_EQ(base.NomeClasse(), "");
    EXPECT_EQ(base.PegarVerificaSelecao(), "");
    EXPECT_EQ(base.PegarTipoObjeto(), 0);
    EXPECT_TRUE(base.PodeConfigurarVisual());
    EXPECT_FALSE(base.EhImportacao());
    EXPECT_FALSE(base.Automatico());
    EXPECT_FALSE(base.ApplyUpdatesManual());
}

// Built during static initialization, so it can stand below the tests that ask for the class by
// name.
static const RegistrarClasse<TDMComponentesTeste> regComponentesTeste{"TDMComponentesTeste"};

} // namespace
} // namespace fw
