// The member rules of a business group: roles, responsible people, periods and percentages. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/closing_groups/holding/tests/GrupoHoldingTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fw::teste {
namespace {

constexpr const char* kConfirmaOutroGrupo = "RelacaoEmpConsolidadasDetOutroGrupo";
constexpr const char* kMsgOutraControladora =
    "CODIGOEMPRESA: Já existe uma empresa controladora para esta relação. \r\nPara cadastrar uma nova "
    "controladora deve ser criado uma nova relação, configurando o nome empresarial e plano grupo de "
    "empresas!";
constexpr const char* kMsgDoisPapeis = "CODIGOEMPRESA: Uma empresa não pode ser definida como controladora e "
                                       "controlada na mesma relação, mesmo que "
                                       "seja em períodos distintos. Para isso deve ser criado uma nova "
                                       "relação, configurando o nome empresarial e "
                                       "plano grupo de empresas!";
constexpr const char* kMsgSobreposicao = "DATAINICIAL: Já existe uma configuração para esta empresa que "
                                         "abrange o período informado nesta relação!";

struct MembroGrupoTeste {
    int grupo = 4;
    int empresa = 2;
    Data inicio{2024, 6, 1};
    std::optional<Data> fim;
    int tipo = 1;
    std::optional<int> socio;
    std::optional<int> contador;
    const char* participacao = "80";
    const char* consolidacao = "80";
};

// Partner 1 of company 1 (Ana), partners 1 and 2 of company 4 (Paulo, Rita), accountant 7 (Marina).
class MembrosGrupoEmpresarialTest : public GrupoHoldingTeste {
protected:
    void SetUp() override {
        GrupoHoldingTeste::SetUp();
        Sql("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) VALUES (1, 1, 'Ana'), (4, 1, "
            "'Paulo'), "
            "(4, 2, 'Rita')");
        Sql("INSERT INTO CONTADOR (CODIGOCONT, NOMECONT) VALUES (7, 'Marina')");
    }
    TnDMClientDataSet& Tela() {
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMRelacaoEmpConsolidadasDet");
        if (!tela.CDS().Active()) tela.Abrir();
        return tela;
    }
    // Posts and saves the row; the refusal, empty when saved, "abort" for a silent cancel.
    std::string Gravar(const MembroGrupoTeste& m) {
        auto& tela = Tela();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(m.grupo));
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(m.empresa));
        ds.FieldByName("DATAINICIAL").SetValue(Variant(m.inicio));
        if (m.fim) ds.FieldByName("DATAFINAL").SetValue(Variant(*m.fim));
        ds.FieldByName("TIPOEMPRESA").SetValue(Variant(m.tipo));
        if (m.socio) ds.FieldByName("SOCIORESPONSAVEL").SetValue(Variant(*m.socio));
        if (m.contador) ds.FieldByName("CONTADORRESPONSAVEL").SetValue(Variant(*m.contador));
        ds.FieldByName("PERCENTPARTICIPACAO").SetValue(Variant(Decimal::Parse(m.participacao)));
        ds.FieldByName("PERCENTCONSOLIDACAO").SetValue(Variant(Decimal::Parse(m.consolidacao)));
        std::string erro;
        try {
            erro = Erro([&] {
                ds.Post();
                tela.Salvar();
            });
        } catch (const EAbort&) {
            erro = "abort";
        }
        if (ds.EmEdicao()) ds.Cancel();
        return erro;
    }
    std::int64_t Linhas(int grupo, int empresa) {
        return ExecutarSQL(con,
                           "SELECT COUNT(*) FROM RELACAOEMPCONSOLIDADASDET WHERE CODIGORELACAOEMP = :g AND "
                           "CODIGOEMPRESA = :e",
                           {Variant(grupo), Variant(empresa)})
            ->Valor(0, 0)
            .AsInt64();
    }
};

TEST_F(MembrosGrupoEmpresarialTest, RegrasDosMembrosComoTabela) {
    struct Caso {
        const char* nome;
        MembroGrupoTeste membro;
        std::string erro;
    };
    const Caso casos[] = {
        {"controlada em outro grupo, sem sobreposição",
         {.grupo = 4, .empresa = 2, .inicio = {2024, 6, 1}, .fim = Data{2024, 8, 31}},
         ""},
        {"controladora sem sócio",
         {.grupo = 4, .empresa = 4, .tipo = 0, .contador = 7},
         "SOCIORESPONSAVEL: Para empresa do tipo controladora é obrigatório informar o responsável pela "
         "controladora!"},
        {"controladora sem contador",
         {.grupo = 4, .empresa = 4, .tipo = 0, .socio = 1},
         "CONTADORRESPONSAVEL: Para empresa do tipo controladora é obrigatório informar o contador "
         "responsável!"},
        {"sócio que a empresa não tem",
         {.grupo = 4, .empresa = 4, .tipo = 0, .socio = 3, .contador = 7},
         "SOCIORESPONSAVEL: Responsável Controladora não cadastrado(a): 3"},
        {"sócio de outra empresa",
         {.grupo = 4, .empresa = 3, .inicio = {2030, 1, 1}, .tipo = 0, .socio = 1, .contador = 7},
         "SOCIORESPONSAVEL: Responsável Controladora não cadastrado(a): 1"},
        {"contador não cadastrado",
         {.grupo = 4, .empresa = 4, .tipo = 0, .socio = 2, .contador = 8},
         "CONTADORRESPONSAVEL: Contador Responsável não cadastrado(a): 8"},
        {"datas iguais",
         {.grupo = 4, .empresa = 4, .inicio = {2025, 1, 1}, .fim = Data{2025, 1, 1}},
         "DATAINICIAL: A data inicial não pode ser maior ou igual que a data final!"},
        {"um dia de diferença",
         {.grupo = 4, .empresa = 4, .inicio = {2025, 1, 1}, .fim = Data{2025, 1, 2}},
         ""},
        {"segunda controladora, mesmo sem tocar o período",
         {.grupo = 3, .empresa = 4, .inicio = {2030, 1, 1}, .tipo = 0, .socio = 1, .contador = 7},
         kMsgOutraControladora},
        {"controladora também controlada",
         {.grupo = 3, .empresa = 1, .inicio = {2030, 1, 1}, .tipo = 1},
         kMsgDoisPapeis},
        {"sobreposição no mesmo grupo (sem fim)",
         {.grupo = 3, .empresa = 3, .inicio = {2024, 7, 1}},
         kMsgSobreposicao},
        {"sobreposição no mesmo grupo (período fechado contém o início)",
         {.grupo = 3, .empresa = 2, .inicio = {2024, 2, 1}, .fim = Data{2024, 2, 10}},
         kMsgSobreposicao},
        {"volta ao grupo depois da saída", {.grupo = 3, .empresa = 2, .inicio = {2024, 9, 1}}, ""},
        {"participação de 100",
         {.grupo = 4,
          .empresa = 3,
          .inicio = {2020, 1, 1},
          .fim = Data{2020, 12, 31},
          .participacao = "100",
          .consolidacao = "100"},
         ""},
        {"participação acima de 100",
         {.grupo = 4,
          .empresa = 3,
          .inicio = {2021, 1, 1},
          .fim = Data{2021, 12, 31},
          .participacao = "100.0001"},
         "PERCENTPARTICIPACAO: Atenção! Não é possível inserir um percentual de participação maior que "
         "100%!"},
        {"consolidação acima de 100",
         {.grupo = 4,
          .empresa = 3,
          .inicio = {2021, 1, 1},
          .fim = Data{2021, 12, 31},
          .consolidacao = "100.0001"},
         "PERCENTCONSOLIDACAO: Atenção! Não é possível inserir um percentual de consolidação maior que "
         "100%!"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Gravar(c.membro), c.erro) << c.nome;
    EXPECT_TRUE(dialogos->Feitas().empty());
}

TEST_F(MembrosGrupoEmpresarialTest, SobreposicaoEmOutroGrupoPedeConfirmacao) {
    // Company 3 is controlled in group 3 from 2024-04-01 with no end.
    dialogos->Responder(kConfirmaOutroGrupo, 1);
    EXPECT_EQ(Gravar({.grupo = 4, .empresa = 3, .inicio = {2024, 7, 1}}), "abort");
    ASSERT_EQ(dialogos->Feitas().size(), 1u);
    EXPECT_EQ(dialogos->Feitas()[0].texto,
              "Já existe uma configuração para esta empresa que abrange o período "
              "informado na relação: 3 - Grupo Três. Confirma a inclusão?");
    EXPECT_EQ(Linhas(4, 3), 0);

    // A closed period ending after the stored start overlaps too; "Sim" saves.
    dialogos->Responder(kConfirmaOutroGrupo, 0);
    EXPECT_EQ(Gravar({.grupo = 4, .empresa = 3, .inicio = {2024, 1, 1}, .fim = Data{2024, 4, 1}}), "");
    EXPECT_EQ(Linhas(4, 3), 1);
    // A period that ends the day before does not touch it.
    EXPECT_EQ(Gravar({.grupo = 4, .empresa = 3, .inicio = {2023, 1, 1}, .fim = Data{2023, 12, 31}}), "");
    EXPECT_EQ(dialogos->Feitas().size(), 2u);
}

TEST_F(MembrosGrupoEmpresarialTest, ResponsaveisSoNaControladora) {
    auto& ds = Tela().CDS();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("TIPOEMPRESA").AsInteger(), 1);
    for (const char* campo : {"SOCIORESPONSAVEL", "CONTADORRESPONSAVEL"}) {
        EXPECT_TRUE(ds.FieldByName(campo).ReadOnly()) << campo;
        EXPECT_FALSE(ds.FieldByName(campo).Required()) << campo;
    }
    ds.FieldByName("TIPOEMPRESA").SetValue(Variant(0));
    for (const char* campo : {"SOCIORESPONSAVEL", "CONTADORRESPONSAVEL"}) {
        EXPECT_FALSE(ds.FieldByName(campo).ReadOnly()) << campo;
        EXPECT_TRUE(ds.FieldByName(campo).Required()) << campo;
        ds.FieldByName(campo).SetValue(Variant(1));
    }
    ds.FieldByName("TIPOEMPRESA").SetValue(Variant(1));
    for (const char* campo : {"SOCIORESPONSAVEL", "CONTADORRESPONSAVEL"}) {
        EXPECT_TRUE(ds.FieldByName(campo).IsNull()) << campo;
        EXPECT_TRUE(ds.FieldByName(campo).ReadOnly()) << campo;
    }
    ds.Cancel();
}

TEST_F(MembrosGrupoEmpresarialTest, EditarLinhaGravadaNaoAchaElaMesma) {
    Sql("UPDATE RELACAOEMPCONSOLIDADASDET SET SOCIORESPONSAVEL = 1, CONTADORRESPONSAVEL = 7 WHERE "
        "CODIGORELACAOEMP = 3 AND CODIGOEMPRESA = 1");
    auto& tela = Tela();
    auto& ds = tela.CDS();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("CODIGORELACAOEMP").AsInteger() != 3) continue;
        ds.Edit();
        ds.FieldByName("PERCENTPARTICIPACAO").SetValue(Variant(Decimal(55)));
        EXPECT_EQ(Erro([&] { ds.Post(); }), "") << ds.FieldByName("CODIGOEMPRESA").AsInteger();
    }
    EXPECT_EQ(Erro([&] { tela.Salvar(); }), "");
    EXPECT_EQ(
        ExecutarSQL(con, "SELECT COUNT(*) FROM RELACAOEMPCONSOLIDADASDET WHERE PERCENTPARTICIPACAO = 55")
            ->Valor(0, 0)
            .AsInt64(),
        3);
}

// The responsible people are codes of the member company's partners and of the accountants, stored as such.
TEST_F(MembrosGrupoEmpresarialTest, ResponsaveisSaoCodigosDosCadastros) {
    EXPECT_EQ(Gravar({.grupo = 4, .empresa = 4, .tipo = 0, .socio = 2, .contador = 7}), "");
    const auto rs =
        ExecutarSQL(con, "SELECT SOCIORESPONSAVEL, CONTADORRESPONSAVEL FROM RELACAOEMPCONSOLIDADASDET "
                         "WHERE CODIGORELACAOEMP = 4 AND CODIGOEMPRESA = 4");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 2);
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 7);
    auto& ds = Tela().CDS();
    EXPECT_EQ(ds.FieldByName("SOCIORESPONSAVEL").DisplayLabel(), "Responsável Controladora");
}

} // namespace
} // namespace fw::teste
