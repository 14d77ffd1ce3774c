// The two small screens the entry screen opens for one entry: the occurrence date of a late entry, refused
// from the start of the bookkeeping on, and the entry's participants, cleared when the side's account
// changed and offered by the account's own list. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/MensagensSatelitesLancamento.h"
#include "entries/journal/VornDMLctoCtbExtemp_U.h"
#include "entries/journal/VornDMLctoCtbParticipante_U.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

class LctoCtbSatelitesTelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, TIPOLANCAMENTO) VALUES "
            "(1, 10, 2, 'LN'), (1, 11, 2, 'LN')");
    }

    // The screen lives until the next one of the test is made.
    template <class T> T& Tela(const char* classe) {
        tela_ = fw::CriarDMNovo(classe);
        return dynamic_cast<T&>(*tela_);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM tela_;
};

TEST_F(LctoCtbSatelitesTelaTest, DataDaOcorrenciaAntesDoInicioDaEscrituracao) {
    // Establishment 2 keeps its own books from 01/07/2024 (its latest option); establishment 3 follows the
    // head office's centralised option, started 01/01/2024.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO OPCAOSPEDCTBDET (CODIGOEMPRESA, CODIGOESTAB, DATAOPCAO, TIPOESCRITURACAO, "
        "DATAINIGER) VALUES (1, 2, :a, 2, :b), (1, 2, :c, 2, :d), (2, 1, :c, 1, :e)",
        {Variant(Data(2023, 1, 1)), Variant(Data(2023, 1, 1)), Variant(Data(2024, 7, 1)),
         Variant(Data(2024, 7, 1)), Variant(Data(2024, 1, 1))});
    struct Caso {
        const char* nome;
        int empresa;
        int estab;
        Data data;
        bool recusa;
    };
    const Caso casos[] = {
        {"véspera do início da última opção", 1, 2, Data(2024, 6, 30), false},
        {"no dia do início", 1, 2, Data(2024, 7, 1), true},
        {"depois do início", 1, 2, Data(2024, 8, 1), true},
        {"empresa sem opção: toda data é recusada", 1, 5, Data(2000, 1, 1), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& dm = Tela<TVornDMLctoCtbExtemp>("TVornDMLctoCtbExtemp");
        dm.CodigoEmpresa = c.empresa;
        dm.CodigoEstab = c.estab;
        dm.ChaveLcto = 10;
        dm.CarregarLctoCtb();
        auto& ds = dm.CDS();
        ds.FieldByName("DATAEXTEMP").SetValue(Variant(c.data));
        if (c.recusa) {
            fw::teste::EsperarErroCampo([&] { ds.Post(); }, "DATAEXTEMP",
                                        msg::DataExtempAposInicioEscrituracao);
            ds.Cancel();
        } else {
            ds.Post();
            dm.Salvar();
        }
    }
    // The saved row is edited, not repeated, when the dialog is opened again for the same entry.
    auto& dm = Tela<TVornDMLctoCtbExtemp>("TVornDMLctoCtbExtemp");
    dm.CodigoEmpresa = 1;
    dm.CodigoEstab = 2;
    dm.ChaveLcto = 10;
    dm.CarregarLctoCtb();
    EXPECT_EQ(dm.CDS().State(), fw::EstadoDataSet::Edit);
    EXPECT_EQ(dm.CDS().FieldByName("DATAEXTEMP").AsData(), Data(2024, 6, 30));
    // The centralised option of the head office counts for another establishment of company 2.
    EXPECT_EQ(
        fw::TnDMSQLDataSet(con).PegarQtdRegistro("LCTOCTBEXTEMP", "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 10"),
        1);
}

TEST_F(LctoCtbSatelitesTelaTest, ParticipantesDoLancamento) {
    con.ExecuteDirect(
        "INSERT INTO PARTICIPANTE (CODIGOEMPRESA, CODIGOPART, NOME) VALUES (1, 1, 'Alfa'), (1, 2, "
        "'Beta'), (1, 3, 'Gama')");
    con.ExecuteDirect(
        "INSERT INTO PLANOESPECPARTICIPANTE (CODIGOEMPRESA, CONTACTB, CODIGOPART) VALUES (1, 11, 3), "
        "(1, 11, 1), (2, 12, 2)");
    const auto abrir = [&](bool alterouDeb, bool alterouCred) -> TVornDMLctoCtbParticipante& {
        auto& dm = Tela<TVornDMLctoCtbParticipante>("TVornDMLctoCtbParticipante");
        dm.CodigoEmpresa = 1;
        dm.ChaveLctoCtb = 10;
        dm.ContaDebito = 11;
        dm.ContaCredito = 12;
        dm.AlterouContaDebito = alterouDeb;
        dm.AlterouContaCredito = alterouCred;
        dm.FiltrarChaveLctoCtb();
        return dm;
    };
    // An entry without participants starts a new row with its company and key.
    auto& novo = abrir(false, false);
    auto& ds = novo.CDS();
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInt64(), 1);
    EXPECT_EQ(ds.FieldByName("CHAVELCTOCTB").AsInt64(), 10);
    // The debit account has its own participants; the credit account none in this company: all of them.
    EXPECT_EQ(novo.ValoresConsultaCampo("CODIGOPARTDEB"), (std::vector<Variant>{Variant(1), Variant(3)}));
    EXPECT_TRUE(novo.ValoresConsultaCampo("CODIGOPARTCRED").empty());
    EXPECT_TRUE(novo.ExisteRegistroPlanoEspecParticipante(11));
    EXPECT_FALSE(novo.ExisteRegistroPlanoEspecParticipante(12));
    ds.FieldByName("CODIGOPARTDEB").SetValue(Variant(3));
    ds.FieldByName("CODIGOPARTCRED").SetValue(Variant(2));
    ds.Post();
    novo.Salvar();

    const auto participantes = [&] {
        const auto linhas =
            fw::ExecutarSQL(con, "SELECT CODIGOPARTDEB, CODIGOPARTCRED FROM LCTOCTBPARTICIPANTE "
                                 "WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 10");
        EXPECT_EQ(linhas->RecordCount(), 1u);
        const auto valor = [&](std::size_t i) {
            const auto& v = linhas->Valor(0, i);
            return v.IsNull() ? std::optional<std::int64_t>() : std::optional<std::int64_t>(v.AsInt64());
        };
        return std::pair{valor(0), valor(1)};
    };
    struct Caso {
        const char* nome;
        bool alterouDeb;
        bool alterouCred;
        std::optional<std::int64_t> deb;
        std::optional<std::int64_t> cred;
    };
    const Caso casos[] = {
        {"nenhuma conta alterada mantém os dois", false, false, 3, 2},
        {"conta de débito alterada limpa só o débito", true, false, std::nullopt, 2},
        {"conta de crédito alterada limpa o crédito", false, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& dm = abrir(c.alterouDeb, c.alterouCred);
        EXPECT_EQ(dm.CDS().State(), fw::EstadoDataSet::Edit);
        dm.CDS().Post();
        dm.Salvar();
        EXPECT_EQ(participantes(), std::pair(c.deb, c.cred));
    }
}

} // namespace
} // namespace vorn
