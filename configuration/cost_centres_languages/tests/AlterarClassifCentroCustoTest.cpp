// New group masks for the active company's cost centres: the classifications re-laid to the new widths and
// the masks stored, all or nothing; another company's cost centres untouched. The process lives with the
// charts' structure changes and is reached here by its class name. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Classifs = std::vector<std::string>;
using MascarasNovas = std::vector<std::pair<int, std::string>>;

const Classifs kCentrosAlterarClassifCentroCusto{"1", "1.1", "1.1.01", "1.2", "1.2.07", "2.1", "2.1.01"};

// Companies 7 and 8 each hold the same cost centres, every group on "9.9.99"; 9 has no configuration. The
// active company is 8.
class AlterarClassifCentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int empresa : {7, 8}) {
            std::string colunas = "CODIGOEMPRESA", valores = ":pE";
            for (int n = 1; n <= 9; ++n) {
                colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
                valores += fmt::format(", '9.9.99', {}", n % 2 == 1 ? 1 : -1);
            }
            Sql(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores),
                {Variant(empresa)});
            for (std::size_t i = 0; i < kCentrosAlterarClassifCentroCusto.size(); ++i) {
                const auto& classif = kCentrosAlterarClassifCentroCusto[i];
                Sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                    "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:pE, :pC, :pT, :pClassif, 'x')",
                    {Variant(empresa), Variant(static_cast<int>(100 + i)),
                     Variant(classif.size() > 3 ? 2 : 1), Variant(classif)});
            }
        }
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    Classifs NoBanco(std::string_view sql, const fw::Valores& valores = {}) {
        Classifs r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }
    Classifs Centros(int empresa) {
        return NoBanco("SELECT CLASSIFCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :pE ORDER BY "
                       "CODIGOCENTROCUSTO",
                       {Variant(empresa)});
    }
    // Groups 1, 2 and 5 as "1/2/5".
    Classifs Mascaras(int empresa) {
        return NoBanco(
            "SELECT MASCGRUPO1 || '/' || MASCGRUPO2 || '/' || MASCGRUPO5 FROM CFGCENTROCUSTO WHERE "
            "CODIGOEMPRESA = :pE",
            {Variant(empresa)});
    }

    // Runs the process on the active company with the masks given; returns its messages, or the error.
    std::string Alterar(int empresa, const MascarasNovas& mascaras) {
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", std::to_string(empresa));
        auto dm = fw::CriarDMNovo("TVornDPAlterarClassifPlanoCentroCusto");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        for (const auto& [g, m] : mascaras)
            p.Param("pNewMascGrupo" + std::to_string(g)).SetValue(m);
        dialogos->Responder("TVornDPAlterarClassif.Confirmar", 0);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return std::string("erro: ") + e.what();
        }
        return p.ControleMensagem().ParaTexto();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(AlterarClassifCentroCustoTest, WiderLevelsAreReLaidAndMasksStoredAnythingElseRefused) {
    const std::string erroFinal = "erro: Ocorreu um problema ao alterar a estrutura do centro de custo da "
                                  "empresa!\r\nA classificação ";
    const Classifs antes = kCentrosAlterarClassifCentroCusto;
    const std::string mascarasAntes = "9.9.99/9.9.99/9.9.99";
    struct Caso {
        int empresa;
        MascarasNovas mascaras;
        // An error: the start of its text. A run: texts among its messages; none, no message at all.
        std::vector<std::string> textos;
        Classifs centros;
        std::string mascarasGravadas;
    };
    const Caso casos[] = {
        // Each level keeps its number, padded to the new width; group 2 keeps its own mask.
        {8,
         {{1, "9.99.999"}},
         {"Classificações alteradas: 5.", "Tempo decorrido: ", "Operação concluída!"},
         {"1", "1.01", "1.01.001", "1.02", "1.02.007", "2.1", "2.1.01"},
         "9.99.999/9.9.99/9.9.99"},
        {8,
         {{1, "9.99.999"}, {2, " 9.99.99 "}},
         {"Classificações alteradas: 7."},
         {"1", "1.01", "1.01.001", "1.02", "1.02.007", "2.01", "2.01.01"},
         "9.99.999/9.99.99/9.9.99"},
        // A level more or less is refused on the first cost centre of its group; nothing is written.
        {8, {{1, "9.9.99.999"}}, {erroFinal + "1 não pode ser reestruturada"}, antes, mascarasAntes},
        {8,
         {{1, "9.99.999"}, {2, "9.99"}},
         {erroFinal + "2.1 não pode ser reestruturada"},
         antes,
         mascarasAntes},
        // The current mask is only a notice: no group is left to change.
        {8, {{1, "9.9.99"}}, {"erro: Informe a nova máscara de ao menos um grupo"}, antes, mascarasAntes},
        {8, {{1, "8.9.99"}}, {"erro: A máscara do grupo 1 deve começar com \"9.\""}, antes, mascarasAntes},
        {8,
         {{1, "9..99"}},
         {"erro: A nova máscara do grupo 1 do centro de custo da empresa é inválida!"},
         antes,
         mascarasAntes},
        // A group without cost centres: nothing written, not even the mask, and nothing said.
        {8, {{5, "9.99"}}, {}, antes, mascarasAntes},
        {9,
         {{1, "9.99.999"}},
         {"erro: A configuração do centro de custo da empresa não foi encontrada!"},
         antes,
         mascarasAntes},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mascaras.front().second);
        const auto r = Alterar(c.empresa, c.mascaras);
        if (c.textos.empty())
            EXPECT_EQ(r, "");
        else if (c.textos.front().starts_with("erro: "))
            EXPECT_EQ(r.rfind(c.textos.front(), 0), 0u) << r;
        else
            for (const auto& t : c.textos)
                EXPECT_NE(r.find(t), std::string::npos) << t << "\n" << r;
        EXPECT_EQ(Centros(8), c.centros);
        EXPECT_EQ(Mascaras(8), Classifs{c.mascarasGravadas});
        EXPECT_EQ(Centros(7), antes) << "another company";
        EXPECT_EQ(Mascaras(7), Classifs{mascarasAntes});
        // Back to the start for the next case.
        for (std::size_t i = 0; i < antes.size(); ++i)
            Sql("UPDATE CENTROCUSTO SET CLASSIFCENTROCUSTO = :pClassif WHERE CODIGOEMPRESA = 8 AND "
                "CODIGOCENTROCUSTO = :pC",
                {Variant(antes[i]), Variant(static_cast<int>(100 + i))});
        Sql("UPDATE CFGCENTROCUSTO SET MASCGRUPO1 = '9.9.99', MASCGRUPO2 = '9.9.99' WHERE CODIGOEMPRESA = 8");
    }
}

} // namespace
} // namespace vorn
