// History groups of standard and company accounts: deleting a standard relation removes it from every
// company that follows the chart and from no other; inserting one touches no company. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMPlPadGrHistCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// Companies 1 and 2 follow chart 3, company 5 follows chart 4, company 6 none.
class GrupoHistoricoContaTest : public ::testing::Test {
protected:
    // Account 10 exists in charts 3, 4 and 9, so the tests can tell a deletion limited to one
    // chart from one that goes by account number alone. Chart 9 is followed by no company.
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (3, 'Padrão 3'), (4, 'Padrão 4'), "
            "(9, 'Padrão 9')");
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(3, 10, 2, '1.01', 'Caixa'), (3, 11, 2, '1.02', 'Bancos'), (4, 10, 2, '1.01', 'Caixa'), "
            "(9, 10, 2, '1.01', 'Caixa')");
        // Each pair is pasted into the statement as text, which lets company 6 get a real SQL NULL
        // as its chart.
        for (const char* e : {"1, 3", "2, 3", "5, 4", "6, NULL"})
            Sql(std::string("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (") + e + ")");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // Keeps a plain pointer before ownership moves to the session, so that tests can still
        // script answers; the session owns the object.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Writes the company relation directly to the table, without the company data module.
    void RelacaoEmpresa(int empresa, int conta, int grupo) {
        Sql("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (:e, :c, :g)",
            {empresa, conta, grupo});
    }
    // Gives each relation as "company/account/group" in key order, so a whole table can be
    // compared with a list written in that same order.
    Textos RelacoesEmpresas() {
        Textos r;
        auto rs = con.ExecuteQuery("SELECT CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB FROM PLESPGRHISTCTB "
                                   "ORDER BY CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString() + "/" + rs->Valor(i, 1).AsString() + "/" +
                        rs->Valor(i, 2).AsString());
        return r;
    }
    // Goes through the data module, unlike RelacaoEmpresa, so whatever the module does on saving a
    // standard relation takes effect.
    void InserirPadrao(int padrao, int conta, int grupo) {
        auto& cds = dm.CDS();
        cds.Append();
        cds.FieldByName("CODIGOPADRAO").SetValue(padrao);
        cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{conta}));
        cds.FieldByName("CODIGOGRUPOHISTCTB").SetValue(grupo);
        cds.Post();
        dm.Salvar();
    }
    // Needs the relation to be present in the open dataset. A failed ASSERT_TRUE leaves only this
    // helper, and the calling test goes on to its next line.
    void ExcluirPadrao(int padrao, int conta, int grupo) {
        auto& cds = dm.CDS();
        ASSERT_TRUE(cds.Locate("CODIGOPADRAO;CONTACTB;CODIGOGRUPOHISTCTB",
                               {Variant(padrao), Variant(std::int64_t{conta}), Variant(grupo)}));
        // The answer has to be scripted before Delete asks for confirmation; 0 confirms.
        dialogos->Responder("TVornDMPlPadGrHistCtb.ConfirmarExclusao", 0);
        cds.Delete();
        dm.Salvar();
    }

    // The members are built in this order and all of them before SetUp runs. The data module is
    // therefore created after the session scope but before the charts exist and the dialogs are
    // set, and the test opens it only in its body. The reference dm points into dono and lives no
    // longer than it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono = fw::CriarDMNovo("TVornDMPlPadGrHistCtb");
    TVornDMPlPadGrHistCtb& dm = dynamic_cast<TVornDMPlPadGrHistCtb&>(*dono);
};

TEST_F(GrupoHistoricoContaTest, ExcluirRelacaoPadraoExcluiNasEmpresasDoPlano) {
    dm.Abrir();
    const Textos empresas{"1/10/7", "1/10/8", "1/11/7", "2/10/7", "5/10/7", "6/10/7"};
    for (const auto& r : empresas) {
        // Splits at the first and last slash: in "1/10/7" they are at 1 and 4, so the account is
        // the two characters from position 2.
        const auto a = r.find('/'), b = r.rfind('/');
        RelacaoEmpresa(std::stoi(r.substr(0, a)), std::stoi(r.substr(a + 1, b - a - 1)),
                       std::stoi(r.substr(b + 1)));
    }
    // Inserting a standard relation leaves the companies alone.
    InserirPadrao(3, 10, 7);
    // A second group for the same account; it must survive the deletion of group 7 and is the one
    // standard relation left at the end.
    InserirPadrao(3, 10, 8);
    InserirPadrao(9, 10, 7); // a chart no company follows
    EXPECT_EQ(RelacoesEmpresas(), empresas);

    ExcluirPadrao(3, 10, 7);
    // Only 1/10/7 and 2/10/7 go. 1/10/8 differs in group, 1/11/7 in account, company 5 follows
    // another chart and company 6 none.
    EXPECT_EQ(RelacoesEmpresas(), (Textos{"1/10/8", "1/11/7", "5/10/7", "6/10/7"}));
    ExcluirPadrao(9, 10, 7);
    // Companies 5 and 6 still hold account 10 with group 7, yet deleting that pair from chart 9
    // must not touch them.
    EXPECT_EQ(RelacoesEmpresas(), (Textos{"1/10/8", "1/11/7", "5/10/7", "6/10/7"}));
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLPADGRHISTCTB"), 1);
}

// A company relation can be stored with no standard counterpart: account 44 is in none of the
// charts, and no standard relation exists in this test.
TEST_F(GrupoHistoricoContaTest, RelacaoDaEmpresaSemRelacaoPadrao) {
    // The selection is set before the module is created; the last check shows that the module
    // names this parameter as the one it requires.
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    auto donoEmpresa = fw::CriarDMNovo("TVornDMPlEspGrHistCtb");
    auto& empresa = dynamic_cast<fw::TnDMClientDataSet&>(*donoEmpresa);
    empresa.Abrir();
    auto& cds = empresa.CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(2);
    cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{44}));
    cds.FieldByName("CODIGOGRUPOHISTCTB").SetValue(3);
    cds.Post();
    empresa.Salvar();
    EXPECT_EQ(RelacoesEmpresas(), (Textos{"2/44/3"}));
    EXPECT_EQ(empresa.ChavePrimaria(), "CODIGOGRUPOHISTCTB;CODIGOEMPRESA;CONTACTB");
    EXPECT_EQ(empresa.PegarVerificaSelecao(), "CodigoEmpresa");
}

} // namespace
} // namespace vorn
