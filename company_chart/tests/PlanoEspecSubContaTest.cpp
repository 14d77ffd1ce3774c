// Correlated sub-accounts: the group numbers, analytic accounts only, a sub-account tied to one group.

#include "company_chart/MensagensRegistrosPlano.h"
#include "company_chart/VornDMPlanoEspecSubConta_U.h"
#include "company_chart/tests/BaseConsultasPlano.h"
#include "framework/data/UsosReferencia.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace fw::teste {
namespace {

using vorn::TVornDMPlanoEspecSubConta;
namespace msg = vorn::msg;

class PlanoEspecSubContaTest : public BaseConsultasPlano {
protected:
    void SetUp() override {
        BaseConsultasPlano::SetUp();
        GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("PLANOSUBCONTANATUR"),
                              *RegistroEsquema::Instancia().Achar("PLANOESPECSUBCONTA")});
        Conta(1, 1, 1, "1", "Ativo");
        Conta(1, 10, 2, "1.1.01", "Caixa");
        Conta(1, 11, 2, "1.1.02", "Bancos");
        Conta(1, 12, 2, "1.1.03", "Clientes");
        Conta(1, 13, 2, "1.1.04", "Ajuste de clientes");
        Conta(1, 14, 2, "1.1.05", "Ajuste de bancos");
    }

    struct Resultado {
        std::string campo;
        std::string erro;
        std::int64_t grupo = 0;
    };

    // Adds a sub-account; `grupo` empty lets the screen number it.
    Resultado Incluir(std::int64_t conta, std::int64_t sub, std::optional<int> grupo = {}) {
        auto& tela = CriarDMComo<TVornDMPlanoEspecSubConta>("TVornDMPlanoEspecSubConta");
        tela.Abrir();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        ds.FieldByName("CONTACTB").SetValue(conta);
        if (grupo) ds.FieldByName("CODIDENTGRUPO").SetValue(*grupo);
        ds.FieldByName("CONTACTBSUB").SetValue(sub);
        ds.FieldByName("NATUREZA").SetValue(std::string("02"));
        Resultado r;
        try {
            ds.Post();
            r.grupo = ds.FieldByName("CODIDENTGRUPO").AsInt64();
            tela.Salvar();
        } catch (const EnField& e) {
            r = {e.Campo(), e.what()};
            ds.Cancel();
        } catch (const ENError& e) {
            r = {"", e.what()};
            ds.Cancel();
        }
        return r;
    }
};

TEST_F(PlanoEspecSubContaTest, NumeraOsGruposPorConta) {
    struct Caso {
        std::int64_t conta, sub, grupo;
    };
    const Caso casos[] = {
        {10, 13, 1}, // the company's first group
        {12, 14, 2}, // another account: the highest group + 1
        {10, 11, 1}, // the account's own group
        {13, 12, 3}, // a third account: 2 + 1
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.conta, c.sub));
        const auto r = Incluir(c.conta, c.sub);
        EXPECT_EQ(r.erro, "");
        EXPECT_EQ(r.grupo, c.grupo);
    }
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOESPECSUBCONTA", "CODIGOEMPRESA = 1"), 4);
}

TEST_F(PlanoEspecSubContaTest, RegrasDaSubconta) {
    ASSERT_EQ(Incluir(10, 13).erro, ""); // group 1
    const std::string jaRelacionada =
        std::string(msg::VornSSubContaJaRelacionada) + "\"10  |  1.1.01  |  Caixa\"";
    struct Caso {
        const char* nome;
        std::int64_t conta, sub;
        std::optional<int> grupo;
        std::string campo, erro; // empty: saved
    };
    const Caso casos[] = {
        {"conta sintética", 1, 13, {}, "", std::string(msg::VornSSubContaContaAnalitica)},
        {"conta fora do plano", 999, 13, 7, "", std::string(msg::VornSSubContaContaAnalitica)},
        {"subconta sintética", 11, 1, {}, "CONTACTBSUB", std::string(msg::VornSSubContaCorrelataAnalitica)},
        {"subconta fora do plano",
         11,
         999,
         {},
         "CONTACTBSUB",
         std::string(msg::VornSSubContaCorrelataAnalitica)},
        {"subconta de outra conta em outro grupo", 11, 13, {}, "CONTACTBSUB", jaRelacionada},
        {"grupo diferente do da conta", 10, 14, 5, "CODIDENTGRUPO",
         std::string(msg::VornSSubContaGrupoDiferente)},
        // The same sub-account within the group of the account that has it.
        {"outra conta no mesmo grupo", 11, 13, 1, "", ""},
        {"outra subconta da conta", 10, 14, {}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Incluir(c.conta, c.sub, c.grupo);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.campo, c.campo);
    }
}

// The group is part of the key: a saved row keeps it.
TEST_F(PlanoEspecSubContaTest, EdicaoParaOutroGrupoERecusada) {
    ASSERT_EQ(Incluir(10, 13).erro, "");
    ASSERT_EQ(Incluir(10, 14).erro, "");
    auto& tela = CriarDMComo<TVornDMPlanoEspecSubConta>("TVornDMPlanoEspecSubConta");
    tela.Abrir();
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CONTACTB;CONTACTBSUB", {Variant(std::int64_t{10}), Variant(std::int64_t{14})}));
    ds.Edit();
    EXPECT_THROW(
        {
            ds.FieldByName("CODIDENTGRUPO").SetValue(2);
            ds.Post();
            tela.Salvar();
        },
        ENError);
    ds.Cancel();
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOESPECSUBCONTA", "CODIGOEMPRESA = 1 AND CODIDENTGRUPO = 1"),
              2);
}

// An account tied as a sub-account stays while the tie does; the main account takes its ties along.
TEST_F(PlanoEspecSubContaTest, ContaUsadaComoSubcontaNaoEExcluida) {
    ASSERT_EQ(Incluir(10, 13).erro, "");
    const auto uso = AcharUso(con, "CONTACTB", {Variant(1), Variant(std::int64_t{13})});
    ASSERT_TRUE(uso.has_value());
    EXPECT_EQ(uso->tabela, "PLANOESPECSUBCONTA");
    EXPECT_FALSE(AcharUso(con, "CONTACTB", {Variant(1), Variant(std::int64_t{10})}).has_value());
}

} // namespace
} // namespace fw::teste
