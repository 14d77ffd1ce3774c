// The demonstration data: consistent, valid tax ids, and the same after a second run.

#include "framework/siblings/DemoIrmaos.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/siblings/SenhaUsuario.h"
#include "framework/siblings/tests/BaseIrmaos.h"

#include <map>

namespace fw::teste {
namespace {

// Adds two snapshots to the fresh database, row counts and column texts, so that the state before
// and after a second run can be compared with a single equality.
class DemoIrmaosTest : public BaseIrmaos {
protected:
    // Takes the table names from NomesTabelasIrmaos, so a table added there joins the comparison
    // of both runs without a change here.
    std::map<std::string, std::int64_t> Contagens() {
        std::map<std::string, std::int64_t> r;
        for (const auto& nome : NomesTabelasIrmaos())
            r[nome] = Quantidade(nome);
        return r;
    }

    // Keeps only the first column of each row; queries that need more join their columns into one
    // text with ||.
    std::vector<std::string> Textos(const std::string& sql) {
        std::vector<std::string> r;
        auto rs = ExecutarSQL(*con, sql);
        for (const auto& linha : rs->Linhas())
            r.push_back(linha.at(0).AsString());
        return r;
    }
};

// Runs the filling twice on one database. Between the runs it alters an option and some rates, to
// tell what the second run leaves alone from what it writes again.
TEST_F(DemoIrmaosTest, SegundaExecucaoNaoMudaNadaENaoTrocaASenha) {
    const auto primeira = PreencherDemoIrmaos(*con);
    const auto contagens = Contagens();
    EXPECT_EQ(contagens.at("EMPRESA"), 4);
    EXPECT_EQ(contagens.at("ESTAB"), 7);
    EXPECT_EQ(contagens.at("PESSOA"), 12);
    EXPECT_EQ(contagens.at("USUARIO"), 2);
    EXPECT_EQ(contagens.at("USUARIOEMPRESA"), 2);
    EXPECT_EQ(contagens.at("MOEDA"), 3);
    EXPECT_EQ(contagens.at("OPCAOSISTEMA"), 1);
    EXPECT_EQ(contagens.at("FERIADO"), 39);
    EXPECT_GE(contagens.at("HISTORICOCTB"), 20);
    // About 250 working days a year for each of the two quoted currencies.
    EXPECT_GT(contagens.at("COTACAO"), 2 * 240);
    // Together the two bounds admit 481 to 523 rows, which is 241 to 261 days for each currency
    // when both have the same days.
    EXPECT_LT(contagens.at("COTACAO"), 2 * 262);

    ASSERT_TRUE(primeira.usuarioCriado);
    EXPECT_EQ(primeira.loginUsuario, "admin");
    EXPECT_EQ(primeira.senhaGerada.size(), 16u);
    TnDMSQLDataSet sql(*con);
    // Kept for the end of the test, where the second run must have left this very hash in place.
    const std::string hash =
        sql.PegarValorCampo("USUARIO", "SENHAHASH", "NOMEUSUARIO = :pLogin", {"admin"}).AsString();
    // The stored text must not contain the password itself; the next check shows that it still
    // verifies it.
    EXPECT_EQ(hash.find(primeira.senhaGerada), std::string::npos);
    EXPECT_TRUE(ConferirSenha(primeira.senhaGerada, hash));
    EXPECT_TRUE(sql.PegarValorCampo("USUARIO", "ADMINISTRADOR", "NOMEUSUARIO = :pLogin", {"admin"}).AsBool());
    ASSERT_EQ(primeira.usuariosCriados.size(), 2u);
    // The administrator comes first in the list and carries the same password as the single-user
    // fields; the order is part of what is checked.
    EXPECT_EQ(primeira.usuariosCriados[0].senha, primeira.senhaGerada);
    EXPECT_EQ(primeira.usuariosCriados[1].login, "contador");

    // An option the installation changed stays as it is; a rate changed is the demonstration's again.
    ExecutarSQLDireto(*con, "UPDATE OPCAOSISTEMA SET USAINTEGRACAODOSWIN = '1'");
    // Taken before the rates are altered, so it holds the values the second run has to bring back.
    // The text covers key and both rates, which row counts alone would not.
    const auto cotacoes = Textos("SELECT CODIGOMOEDA || ' ' || DATACOTACAO || ' ' || VALORCOTACAO || ' ' || "
                                 "VALORCOTACAOVENDA FROM COTACAO ORDER BY CODIGOMOEDA, DATACOTACAO");
    // Changes the last quoted day only, for whichever currencies have it; this is an update, so
    // the number of rows stays as it was.
    ExecutarSQLDireto(*con, "UPDATE COTACAO SET VALORCOTACAO = 1, VALORCOTACAOVENDA = 2 WHERE DATACOTACAO = "
                            "(SELECT MAX(DATACOTACAO) FROM COTACAO)");

    const auto segunda = PreencherDemoIrmaos(*con);
    // Equal counts in every listed table mean the second run neither duplicated nor dropped rows.
    EXPECT_EQ(Contagens(), contagens);
    EXPECT_EQ(Textos("SELECT CODIGOMOEDA || ' ' || DATACOTACAO || ' ' || VALORCOTACAO || ' ' || "
                     "VALORCOTACAOVENDA FROM COTACAO ORDER BY CODIGOMOEDA, DATACOTACAO"),
              cotacoes);
    EXPECT_FALSE(segunda.usuarioCriado);
    EXPECT_EQ(segunda.loginUsuario, "admin");
    // A password is reported only when its user is created. With the user already there the field
    // is empty, and the unchanged hash below shows the first password still holds.
    EXPECT_TRUE(segunda.senhaGerada.empty());
    EXPECT_EQ(sql.PegarValorCampo("USUARIO", "SENHAHASH", "NOMEUSUARIO = :pLogin", {"admin"}).AsString(),
              hash);
    EXPECT_EQ(sql.PegarValorCampo("OPCAOSISTEMA", "USAINTEGRACAODOSWIN").AsString(), "1");
}

// Checks the tax ids for valid digits and for being stored in their punctuated form.
TEST_F(DemoIrmaosTest, InscricoesValidasEFormatadas) {
    PreencherDemoIrmaos(*con);
    // The order matters: positions 1 and 2, counted from zero, are taken below as head office and
    // branch of the same company.
    const auto estabs = Textos("SELECT INSCRFEDERAL FROM ESTAB ORDER BY CODIGOEMPRESA, CODIGOESTAB");
    ASSERT_EQ(estabs.size(), 7u);
    for (const auto& cnpj : estabs) {
        EXPECT_TRUE(ValidarCNPJ(cnpj)) << cnpj;
        // Formatting an already formatted text gives it back unchanged, so equality here proves
        // that the stored form has its punctuation.
        EXPECT_EQ(FormatarInscrFederal(cnpj), cnpj);
    }
    // Head office and branch share the company root.
    EXPECT_EQ(RaizCNPJ(estabs[1]), RaizCNPJ(estabs[2]));
    const auto pessoas = Textos("SELECT INSCRFEDERAL FROM PESSOA ORDER BY CODIGOPESSOA");
    ASSERT_EQ(pessoas.size(), 12u);
    int cpfs = 0;
    for (const auto& inscricao : pessoas) {
        EXPECT_TRUE(ValidarInscrFederal(inscricao)) << inscricao;
        EXPECT_EQ(FormatarInscrFederal(inscricao), inscricao);
        // The comparison adds 1 for a CPF and 0 otherwise.
        cpfs += TipoInscrFederal(inscricao) == kInscricaoCPF;
    }
    // Both kinds must occur among the twelve persons, so the count of CPFs has to lie between 1
    // and 11.
    EXPECT_GT(cpfs, 0);
    EXPECT_LT(cpfs, 12);
    // Every establishment's municipality is registered.
    EXPECT_EQ(
        TnDMSQLDataSet(*con).PegarQtdRegistro(
            "ESTAB E JOIN MUNICIPIO M ON M.SIGLAESTADO = E.SIGLAESTADO AND M.CODIGOMUNIC = E.CODIGOMUNIC"),
        7);
}

TEST_F(DemoIrmaosTest, FeriadosMoveisEQuotacoesSoEmDiaUtil) {
    PreencherDemoIrmaos(*con);
    TnDMSQLDataSet sql(*con);
    struct Caso {
        Data data;
        const char* descricao;
    };
    // Most of these dates follow Easter, which falls on 31/03/2024, 20/04/2025 and 05/04/2026.
    // Good Friday is 2 days before and Corpus Christi 60 days after, so 31/03/2024 gives 29/03 and
    // 30/05. Carnival appears once as the Tuesday, 47 days before (04/03/2025), and twice as the
    // Monday, 48 days before (12/02/2024 and 16/02/2026). The last case is a fixed date.
    const Caso casos[] = {
        {Data(2024, 2, 12), "Carnaval"},
        {Data(2024, 3, 29), "Sexta-feira Santa"},
        {Data(2024, 5, 30), "Corpus Christi"},
        {Data(2025, 3, 4), "Carnaval"},
        {Data(2025, 4, 18), "Sexta-feira Santa"},
        {Data(2026, 2, 16), "Carnaval"},
        {Data(2026, 6, 4), "Corpus Christi"},
        {Data(2026, 11, 20), "Dia Nacional de Zumbi e da Consciência Negra"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(sql.PegarValorCampo("FERIADO", "DESCRFERIADO", "DATAFERIADO = :pData", {c.data}).AsString(),
                  c.descricao)
            << c.data.ToString();

    auto rs = ExecutarSQL(*con, "SELECT DATACOTACAO FROM COTACAO");
    // Without rows the loop below would pass without checking a single day.
    ASSERT_FALSE(rs->IsEmpty());
    for (const auto& linha : rs->Linhas()) {
        const Data d = linha.at(0).AsData();
        // Days 1 and 7 are the weekend; together with the holiday lookup below they leave only
        // working days.
        EXPECT_NE(d.DiaSemana(), 1) << d.ToString();
        EXPECT_NE(d.DiaSemana(), 7) << d.ToString();
        EXPECT_FALSE(sql.PegarTemRegistro("FERIADO", "DATAFERIADO", "DATAFERIADO = :pData", {d}))
            << d.ToString();
    }
}

} // namespace
} // namespace fw::teste
