// The K915 and K935 justifications of a company account: at least 20 characters other than blanks, one text
// per account.

#include "company_chart/MensagensRegistrosPlano.h"
#include "company_chart/VornDMContaJustificativaReg_U.h"
#include "company_chart/tests/BaseConsultasPlano.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace fw::teste {
namespace {

using vorn::TVornDMContaJustificativaReg;
namespace msg = vorn::msg;

constexpr const char* kRegistrosJustificativa[] = {"K915", "K935"};

class ContaJustificativaRegTest : public BaseConsultasPlano {
protected:
    // The whole schema: the company chart, which shows the justifications as tabs, reads its options.
    ContaJustificativaRegTest() : BaseConsultasPlano(comEsquema) {}

    void SetUp() override {
        BaseConsultasPlano::SetUp();
        Conta(1, 10, 2, "1.1.01", "Caixa");
        Conta(1, 11, 2, "1.1.02", "Bancos");
    }

    TVornDMContaJustificativaReg& Tela(const std::string& registro) {
        auto& dm = CriarDMComo<TVornDMContaJustificativaReg>("TVornDMContaJustificativaReg" + registro);
        dm.Abrir();
        return dm;
    }

    // Saves a new justification; the refusal's text, empty when it was saved.
    std::string Incluir(const std::string& registro, std::int64_t conta, const std::string& texto) {
        auto& tela = Tela(registro);
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        ds.FieldByName("CONTACTB").SetValue(conta);
        ds.FieldByName("JUSTIFICATIVA").SetValue(texto);
        try {
            ds.Post();
            tela.Salvar();
            return {};
        } catch (const ENError& e) {
            ds.Cancel();
            return e.what();
        }
    }

    int Linhas(const std::string& registro) {
        return sessao.SQL()
            .PegarValorCampo("CONTAJUSTIFICATIVAREG" + registro, "COUNT(*)", "CODIGOEMPRESA = 1")
            .AsInt();
    }
};

TEST_F(ContaJustificativaRegTest, MinimoDeVinteCaracteresAlemDosBrancos) {
    const std::string minimo(msg::VornSJustificativaMinimoLayout);
    struct Caso {
        const char* nome;
        std::string texto;
        bool aceita;
    };
    const Caso casos[] = {
        {"19 caracteres", std::string(19, 'a'), false},
        {"20 caracteres", std::string(20, 'a'), true},
        {"20 brancos", std::string(20, ' '), false},
        {"19 caracteres entre brancos",
         "  " + std::string(10, 'a') + "  \t\r\n" + std::string(9, 'b') + "    ", false},
        // Accented letters are one character each, not their bytes.
        {"20 letras acentuadas", "çãéíóúâêôàçãéíóúâêôà", true},
        {"19 letras acentuadas", "çãéíóúâêôàçãéíóúâêô", false},
    };
    for (const char* registro : kRegistrosJustificativa) {
        std::int64_t conta = 10;
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{} {}", registro, c.nome));
            Sql(fmt::format("DELETE FROM CONTAJUSTIFICATIVAREG{}", registro));
            EXPECT_EQ(Incluir(registro, conta, c.texto), c.aceita ? "" : minimo);
            EXPECT_EQ(Linhas(registro), c.aceita ? 1 : 0);
        }
    }
}

TEST_F(ContaJustificativaRegTest, UmaJustificativaPorConta) {
    const std::string texto = "Saldo mantido por decisão judicial";
    for (const char* registro : kRegistrosJustificativa) {
        SCOPED_TRACE(registro);
        ASSERT_EQ(Incluir(registro, 10, texto), "");
        // A second text for the same account, also when the screen does not show the first one.
        EXPECT_EQ(Incluir(registro, 10, texto + " outra vez"), msg::VornSJustificativaUnicaConta);
        EXPECT_EQ(Incluir(registro, 11, texto), "");
        EXPECT_EQ(Linhas(registro), 2);
        // Editing the account's text is allowed.
        auto& tela = Tela(registro);
        auto& ds = tela.CDS();
        ASSERT_TRUE(ds.Locate("CODIGOEMPRESA;CONTACTB", {Variant(1), Variant(std::int64_t{10})}));
        ds.Edit();
        ds.FieldByName("JUSTIFICATIVA").SetValue(texto + " revisada");
        ds.Post();
        tela.Salvar();
        EXPECT_EQ(sessao.SQL()
                      .PegarValorCampo("CONTAJUSTIFICATIVAREG" + std::string(registro), "JUSTIFICATIVA",
                                       "CODIGOEMPRESA = 1 AND CONTACTB = 10")
                      .AsString(),
                  texto + " revisada");
    }
}

// An account that is not in the company's chart is refused on the account itself, before the database's rule
// on the pair of company and account could name the company.
TEST_F(ContaJustificativaRegTest, ContaForaDoPlanoRecusadaNaConta) {
    for (const char* registro : kRegistrosJustificativa) {
        SCOPED_TRACE(registro);
        auto& tela = Tela(registro);
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        try {
            ds.FieldByName("CONTACTB").SetValue(std::int64_t{999999});
            ds.FieldByName("JUSTIFICATIVA").SetValue("Saldo mantido por decisão judicial");
            ds.Post();
            tela.Salvar();
            ADD_FAILURE() << "an account outside the chart was taken";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), "CONTACTB") << e.what();
        } catch (const ENError& e) {
            ADD_FAILURE() << "refused without naming the account: " << e.what();
        }
        ds.Cancel();
        EXPECT_EQ(Linhas(registro), 0);
    }
}

// On the company chart the justification is a tab of the account: a new text takes the account's keys.
TEST_F(ContaJustificativaRegTest, AbaDaContaNoPlanoDeContas) {
    auto plano = CriarDMNovo("TVornDMPlanoEspec");
    auto& tela = dynamic_cast<TnDMClientDataSet&>(*plano);
    tela.Abrir();
    ASSERT_TRUE(tela.CDS().Locate("CONTACTB", {Variant(std::int64_t{11})}));
    for (const char* registro : kRegistrosJustificativa) {
        SCOPED_TRACE(registro);
        const auto detalhes = tela.Detalhes();
        const auto it = std::find_if(detalhes.begin(), detalhes.end(), [&](const TnDMClientDataSet* d) {
            return d->NomeClasse() == "TVornDMContaJustificativaReg" + std::string(registro);
        });
        ASSERT_NE(it, detalhes.end());
        auto& aba = **it;
        aba.CDS().Append();
        aba.CDS()
            .FieldByName("JUSTIFICATIVA")
            .SetValue(std::string("Conta mantida por exigência contratual"));
        aba.CDS().Post();
        aba.Salvar();
        EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CONTAJUSTIFICATIVAREG" + std::string(registro),
                                                "CODIGOEMPRESA = 1 AND CONTACTB = 11"),
                  1);
    }
}

} // namespace
} // namespace fw::teste
