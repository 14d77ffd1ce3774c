#include "framework/session/TnSelecao.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnSelecaoTest, ParametrosPorNomeSemCaixa) {
    TnSelecao sel;
    sel.SetParam("CodigoEmpresa", 12);
    sel.SetParam("DataLctoCtb_MAIORIGUAL", Data(2024, 1, 1));
    sel.SetParam("CODIGOEMPRESA", 13);
    EXPECT_EQ(sel.GetParam("codigoempresa").AsInt(), 13);
    EXPECT_TRUE(sel.GetParam("Falta").IsNull());
    EXPECT_FALSE(sel.TemParam("Falta"));

    sel.CriarParam("codigoEmpresa", 99); // exists: keeps its value
    sel.CriarParam("CodigoEstab", 1);
    EXPECT_EQ(sel.GetParam("CodigoEmpresa").AsInt(), 13);
    EXPECT_EQ(sel.GetParam("codigoestab").AsInt(), 1);

    sel.DeletarParam("DATALCTOCTB_maiorigual");
    EXPECT_FALSE(sel.TemParam("DataLctoCtb_MAIORIGUAL"));
    const auto params = sel.GetParams();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].first, "CodigoEmpresa");
    EXPECT_EQ(params[1].first, "CodigoEstab");
}

TnSelecao SelecaoExemplo() {
    TnSelecao sel;
    sel.SetParam("CodigoEmpresa", 1);
    sel.SetParam("DataLctoCtb_MAIORIGUAL", Data(2024, 1, 1));
    sel.SetParam("DataLctoCtb_MENORIGUAL", Data(2024, 1, 31));
    return sel;
}

TEST(TnSelecaoTest, CondicaoMontaTextoEValores) {
    const auto sel = SelecaoExemplo();
    std::vector<Variant> valores{Variant("já estava")};
    const auto texto = sel.CondicaoSelecao(
        {"CodigoEmpresa", "DataLctoCtb_MAIORIGUAL", "datalctoctb_menorigual", "CODIGOEMPRESA"}, "A", valores);
    EXPECT_EQ(texto, "A.CODIGOEMPRESA = :pSelCODIGOEMPRESA AND A.DATALCTOCTB >= :pSelDATALCTOCTB_MAIORIGUAL "
                     "AND A.DATALCTOCTB <= :pSelDATALCTOCTB_MENORIGUAL");
    ASSERT_EQ(valores.size(), 4u);
    EXPECT_EQ(valores[0].AsString(), "já estava");
    EXPECT_EQ(valores[1].AsInt(), 1);
    EXPECT_EQ(valores[2].AsData(), Data(2024, 1, 1));
    EXPECT_EQ(valores[3].AsData(), Data(2024, 1, 31));

    std::vector<Variant> semApelido;
    EXPECT_EQ(sel.CondicaoSelecao({"CodigoEmpresa"}, "", semApelido), "CODIGOEMPRESA = :pSelCODIGOEMPRESA");
    std::vector<Variant> nenhum;
    EXPECT_EQ(sel.CondicaoSelecao({}, "A", nenhum), "");
}

TEST(TnSelecaoTest, ParametroFaltandoOuNuloFalha) {
    auto sel = SelecaoExemplo();
    sel.SetParam("CodigoEstab", Variant());
    for (const std::string faltando : {"CodigoEstab", "CodigoLote"}) {
        std::vector<Variant> valores;
        try {
            sel.CondicaoSelecao({"CodigoEmpresa", faltando, "OutroQueFalta"}, "A", valores);
            FAIL() << faltando;
        } catch (const ESelecaoFaltando& e) {
            EXPECT_EQ(e.Parametro(), faltando);
            EXPECT_EQ(std::string(e.what()), "É necessário selecionar " + faltando);
        }
        EXPECT_TRUE(valores.empty()) << "nada acrescentado quando falha";
    }
}

TEST(TnSelecaoTest, NomeOuApelidoQueNaoSaoIdentificadoresFalham) {
    TnSelecao sel;
    sel.SetParam("CodigoEmpresa", 1);
    sel.SetParam("A = 1 OR 1", 1);
    sel.SetParam("B.C", 1);
    std::vector<Variant> valores;
    EXPECT_THROW(sel.CondicaoSelecao({"A = 1 OR 1"}, "A", valores), ENError);
    EXPECT_THROW(sel.CondicaoSelecao({"B.C"}, "A", valores), ENError);
    EXPECT_THROW(sel.CondicaoSelecao({"CodigoEmpresa"}, "A; DROP TABLE X", valores), ENError);
    EXPECT_THROW(sel.CondicaoSelecao({"CodigoEmpresa"}, "X.A", valores), ENError);
}

TEST(TnSelecaoTest, CondicaoRestringeAsLinhasNoBanco) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    con->ExecuteDirect("CREATE TABLE LCTOCTB (CODIGOEMPRESA INTEGER NOT NULL, CHAVE INTEGER NOT NULL, "
                       "DATALCTOCTB DATE NOT NULL)");
    const struct {
        int empresa, chave;
        Data data;
    } linhas[] = {
        {1, 1, Data(2023, 12, 31)}, {1, 2, Data(2024, 1, 1)}, {1, 3, Data(2024, 1, 15)},
        {1, 4, Data(2024, 1, 31)},  {1, 5, Data(2024, 2, 1)}, {2, 6, Data(2024, 1, 15)},
    };
    for (const auto& l : linhas)
        con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVE, DATALCTOCTB) VALUES (:e, :c, :d)",
                           {l.empresa, l.chave, l.data});

    const auto sel = SelecaoExemplo();
    std::vector<Variant> valores;
    const auto condicao = sel.CondicaoSelecao(
        {"CodigoEmpresa", "DataLctoCtb_MAIORIGUAL", "DataLctoCtb_MENORIGUAL"}, "A", valores);
    auto rs =
        con->ExecuteQuery("SELECT A.CHAVE FROM LCTOCTB A WHERE " + condicao + " ORDER BY A.CHAVE", valores);
    std::vector<std::int64_t> chaves;
    for (rs->First(); !rs->Eof(); rs->Next())
        chaves.push_back(rs->Field(0).AsInt64());
    EXPECT_EQ(chaves, (std::vector<std::int64_t>{2, 3, 4})) << teste::NomeBancoTeste();
}

} // namespace
} // namespace fw
