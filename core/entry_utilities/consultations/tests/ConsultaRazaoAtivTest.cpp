// The activity ledger on a small hand-computed fixture: both grouping modes with previous, running and
// closing balances, the user's entry filter, synthetic accounts expanded, the order by entry key, the
// complement filter, a negative nature-1 balance shown with "C", a classification outside groups 1..9 and the
// document number. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosPainel = std::vector<std::pair<std::string, std::string>>;
using Linhas = std::vector<std::string>;

// Company 1, natures: group 1 debit, groups 2 and 3 credit. Accounts 1 (synthetic), 10 Caixa, 11 Banco,
// 31 Receita; activities 1 Comércio, 2 Serviços. The ledger runs over January 2025.
//   entry 10, 20/12/2024: 10 against 31, 100: activity 1 takes 60, activity 2 takes 40 on both sides
//   entry 11, 28/12/2024, origin FI: 10 against 31, 7, activity 1
//   entry 5, 05/01/2025, history "Venda" "nf 1", document NF-1: 10 against 31, 50, activity 1
//   entry 3, 10/01/2025, "estorno": 31 against 10, 200, activity 1
//   entry 4, 03/01/2025, origin FI: 11 against 31, 30, activity 2
class ConsultaRazaoAtivTest : public ::testing::Test {
protected:
    // The configuration rows and accounts go in first, then each entry followed by its activity
    // lines, because Linha copies the date from the entry row. Every expected balance in the tests
    // below is a sum over these lines, so changing one amount here shifts the figures of several
    // tests.
    void SetUp() override {
        // The nature columns hold 1 for debit and -1 for credit. Both activities are valid from
        // 2024 to 2026, which covers the December entries behind the previous balances as well as
        // the January ones.
        for (const char* sql : {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
                                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) "
                                "VALUES (1, 1, 'Matriz', "
                                "'MTZ')",
                                "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, "
                                "NATURGRUPO3) VALUES (1, 1, -1, "
                                "-1)",
                                "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'MARIA')",
                                "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')",
                                "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, "
                                "DATAINICIAL, DATAFINAL) VALUES "
                                "(1, 1, 'Comércio', '2024-01-01', '2026-12-31'), (1, 2, 'Serviços', "
                                "'2024-01-01', '2026-12-31')"})
            Sql(sql);
        // The third argument is 1 for a synthetic account and 2 for an analytic one. The
        // classification "1" is the prefix of "1.1.01" and "1.1.02", which is how account 1 stands
        // above accounts 10 and 11. Only analytic accounts receive entries.
        Conta(1, "1", 1, "Ativo");
        Conta(10, "1.1.01", 2, "Caixa");
        Conta(11, "1.1.02", 2, "Banco");
        Conta(31, "3.1.01", 2, "Receita");
        // The activity lines of each side add up to the entry: 60 + 40 = 100 on account 10 and
        // again on account 31. Keeping both sides equal within each activity is what makes an
        // activity's total over all its accounts come to zero.
        Lcto(10, "2024-12-20", 10, 31, "100", "CB", {}, "");
        Linha(10, 10, 1, 1, "60");
        Linha(10, 10, 2, 1, "40");
        Linha(10, 31, 1, -1, "60");
        Linha(10, 31, 2, -1, "40");
        // With this entry, activity 1 starts January on account 10 with 60 + 7 = 67 debit. Its
        // origin FI lets the filter test take the 7 out again and see the previous balance change.
        Lcto(11, "2024-12-28", 10, 31, "7", "FI", {}, "");
        Linha(11, 10, 1, 1, "7");
        Linha(11, 31, 1, -1, "7");
        // History code 1 gives "Venda" and the complement gives "nf 1", shown together in the
        // ledger as "Venda nf 1".
        Lcto(5, "2025-01-05", 10, 31, "50", "CB", Variant(1), "nf 1");
        // Lcto has no argument for the document number, so it is set afterwards, and only on this
        // entry.
        Sql("UPDATE LCTOCTB SET NUMERODCTO = 'NF-1' WHERE CHAVELCTOCTB = 5");
        Linha(5, 10, 1, 1, "50");
        Linha(5, 31, 1, -1, "50");
        // This entry has a lower key than entry 5 but a later date, so ordering by date and
        // ordering by key give different rows. It has a complement and no history code, and the
        // expected ledger rows show an empty text for it.
        Lcto(3, "2025-01-10", 31, 10, "200", "CB", {}, "estorno");
        Linha(3, 10, 1, -1, "200");
        Linha(3, 31, 1, 1, "200");
        // This is the only January entry of activity 2 and the only movement of account 11, so
        // leaving it out removes that account and that activity from the listing.
        Lcto(4, "2025-01-03", 11, 31, "30", "FI", {}, "");
        Linha(4, 11, 2, 1, "30");
        Linha(4, 31, 2, -1, "30");
    }

    // The values carry no names, so they have to be listed in the order in which the parameters
    // appear in the text.
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Conta(std::int64_t conta, const char* classif, int tipo, const char* descr) {
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
            "(1, "
            ":pConta, :pClassif, :pTipo, :pDescr)",
            {Variant(conta), classif, tipo, descr});
    }
    // Writes only the entry itself, always for company 1, establishment 1 and user 7. The activity
    // split is separate and needs a Linha call for each account and activity. The date is written
    // year first, and an empty Variant as the history leaves its code null.
    void Lcto(std::int64_t chave, const char* data, std::int64_t deb, std::int64_t cred, const char* valor,
              const char* origem, Variant historico, const char* complemento) {
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, "
            "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, CODIGOUSUARIO) "
            "VALUES (1, "
            ":pChave, 1, :pData, :pDeb, :pCred, :pValor, 'LN', :pOrigem, :pHist, :pCompl, 7)",
            {Variant(chave), Variant(fw::Data::Parse(data)), Variant(deb), Variant(cred),
             Variant(fw::Decimal::Parse(valor)), origem, historico, std::string(complemento)});
    }
    // The amount is positive and the side comes from natureza, 1 for debit and -1 for credit. The
    // date is selected from the entry, so Lcto must have run before: with no such entry the SELECT
    // yields no row and nothing is inserted. The key is passed twice because the text names it as
    // two parameters.
    void Linha(std::int64_t chave, std::int64_t conta, int atividade, int natureza, const char* valor) {
        Sql("INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, "
            "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT 1, :pChave, :pConta, :pAtividade, :pNatureza, "
            "DATALCTOCTB, :pValor, 1 FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :pChave2",
            {Variant(chave), Variant(conta), Variant(atividade), Variant(natureza),
             Variant(fw::Decimal::Parse(valor)), Variant(chave)});
    }

    // "ordem|data|sequência|histórico|valor|saldo" of every row.
    Linhas Rodar(const TextosPainel& extra, std::vector<std::string>* mensagens = nullptr) {
        // A new data module for each run keeps parameters and rows of an earlier run out of the
        // result. It is held in a local, so everything needed from it is copied into strings
        // before the return.
        auto dm = fw::CriarDMNovo("TVornDPConsultaRazaoAtiv");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        TextosPainel textos{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}};
        // The caller's texts come after the defaults and may repeat one of them. The case for
        // company 2 depends on this: its later "pCodigoEmpresa" has to replace the "1" above.
        textos.insert(textos.end(), extra.begin(), extra.end());
        p.AplicarTextos(textos);
        p.Executar();
        if (mensagens)
            for (const int no : p.ControleMensagem().Filhos())
                mensagens->push_back(p.ControleMensagem().GetNo(no).texto);
        auto& ds = p.Resultado("nClientDataSet");
        Linhas r;
        // Null is turned into an empty text, so the comparisons cannot tell a null field from an
        // empty one. Entry lines have no "Ordem" and therefore begin with "|", while titles,
        // balances and separators begin with their number.
        const auto txt = [&](const char* campo) {
            const auto& f = ds.FieldByName(campo);
            return f.IsNull() ? std::string() : f.AsString();
        };
        const auto data = [&] {
            const auto& f = ds.FieldByName("Data");
            return f.IsNull() ? std::string() : f.AsData().ToString();
        };
        // Rows are taken in the order of the dataset, so comparing the lists also checks the
        // sorting.
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(fmt::format("{}|{}|{}|{}|{}|{}", txt("Ordem"), data(), txt("Sequencia"),
                                    txt("Historico"), txt("Valor"), txt("Saldo")));
        return r;
    }

    // The order of these members matters. The session is built on a connection from the database,
    // the scope on the session, and con is a reference into the session. They are destroyed in
    // reverse, so the database outlives everything that uses it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// A separator row: "Ordem" 4 and five empty fields. It stands between one subgroup or group and
// the next, and none follows the last group.
const std::string kBranco = "4|||||";

// Account 10 under activity 1 runs 67D + 50 = 117D, then - 200 = 83C, and account 31 mirrors it,
// so the activity opens and closes at zero. Activity 2 also counts the 40D of account 10, which is
// not listed because it has no January line: 40D against 40C before, 40D + 30D against 70C after.
// An account's closing row carries the date of its last line, the activity's closing row the end
// of the period.
TEST_F(ConsultaRazaoAtivTest, AtividadePorConta) {
    EXPECT_EQ(Rodar({{"pTipoMesclarPlano", "1"}}), (Linhas{"1|||Atividade: 1 - Comércio||",
                                                           "3|31/12/2024||Saldo anterior...||0,00D",
                                                           "2|||  Conta: 10 - 1.1.01   Caixa||",
                                                           "3|31/12/2024||  Saldo anterior...||67,00D",
                                                           "|05/01/2025|5|  Venda nf 1|50,00D|117,00D",
                                                           "|10/01/2025|3||200,00C|83,00C",
                                                           "5|10/01/2025||  Saldo atual...||83,00C",
                                                           kBranco,
                                                           "2|||  Conta: 31 - 3.1.01   Receita||",
                                                           "3|31/12/2024||  Saldo anterior...||67,00C",
                                                           "|05/01/2025|5|  Venda nf 1|50,00C|117,00C",
                                                           "|10/01/2025|3||200,00D|83,00D",
                                                           "5|10/01/2025||  Saldo atual...||83,00D",
                                                           "5|31/01/2025||Saldo atual...||0,00D",
                                                           kBranco,
                                                           "1|||Atividade: 2 - Serviços||",
                                                           "3|31/12/2024||Saldo anterior...||0,00D",
                                                           "2|||  Conta: 11 - 1.1.02   Banco||",
                                                           "3|31/12/2024||  Saldo anterior...||0,00D",
                                                           "|03/01/2025|4||30,00D|30,00D",
                                                           "5|03/01/2025||  Saldo atual...||30,00D",
                                                           kBranco,
                                                           "2|||  Conta: 31 - 3.1.01   Receita||",
                                                           "3|31/12/2024||  Saldo anterior...||40,00C",
                                                           "|03/01/2025|4||30,00C|70,00C",
                                                           "5|03/01/2025||  Saldo atual...||70,00C",
                                                           "5|31/01/2025||Saldo atual...||0,00D"}));
}

// Here the outer balances are not zero, since each covers one account over its activities. Account
// 10 opens at 67 + 40 = 107D, although activity 2 has no January line there and gets no subgroup,
// and closes at 107 + 50 - 200 = 43C. Account 31 closes at 83D against 70C, which is 13D.
TEST_F(ConsultaRazaoAtivTest, ContaPorAtividade) {
    EXPECT_EQ(Rodar({{"pTipoMesclarPlano", "2"}}), (Linhas{"1|||Conta: 10 - 1.1.01   Caixa||",
                                                           "3|31/12/2024||Saldo anterior...||107,00D",
                                                           "2|||  Atividade: 1 - Comércio||",
                                                           "3|31/12/2024||  Saldo anterior...||67,00D",
                                                           "|05/01/2025|5|  Venda nf 1|50,00D|117,00D",
                                                           "|10/01/2025|3||200,00C|83,00C",
                                                           "5|10/01/2025||  Saldo atual...||83,00C",
                                                           "5|31/01/2025||Saldo atual...||43,00C",
                                                           kBranco,
                                                           "1|||Conta: 11 - 1.1.02   Banco||",
                                                           "3|31/12/2024||Saldo anterior...||0,00D",
                                                           "2|||  Atividade: 2 - Serviços||",
                                                           "3|31/12/2024||  Saldo anterior...||0,00D",
                                                           "|03/01/2025|4||30,00D|30,00D",
                                                           "5|03/01/2025||  Saldo atual...||30,00D",
                                                           "5|31/01/2025||Saldo atual...||30,00D",
                                                           kBranco,
                                                           "1|||Conta: 31 - 3.1.01   Receita||",
                                                           "3|31/12/2024||Saldo anterior...||107,00C",
                                                           "2|||  Atividade: 1 - Comércio||",
                                                           "3|31/12/2024||  Saldo anterior...||67,00C",
                                                           "|05/01/2025|5|  Venda nf 1|50,00C|117,00C",
                                                           "|10/01/2025|3||200,00D|83,00D",
                                                           "5|10/01/2025||  Saldo atual...||83,00D",
                                                           kBranco,
                                                           "2|||  Atividade: 2 - Serviços||",
                                                           "3|31/12/2024||  Saldo anterior...||40,00C",
                                                           "|03/01/2025|4||30,00C|70,00C",
                                                           "5|03/01/2025||  Saldo atual...||70,00C",
                                                           "5|31/01/2025||Saldo atual...||13,00D"}));
}

TEST_F(ConsultaRazaoAtivTest, FiltroDeLancamentosAtivo) {
    // Origin FI from December to January: entries 11 and 4 leave the lines and the previous balances.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "01/12/2024");
    // The filter's period begins a month before the ledger's, so it reaches entry 11 and with it
    // the previous balance. The globals are written before Rodar so that the run finds them.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "FI");
    std::vector<std::string> mensagens;
    // Without entry 11 account 10 opens at 60D, then 60 + 50 = 110D and 110 - 200 = 90C. The
    // activity starts from its own previous balance of zero and adds the listed lines, 50 - 200 =
    // 150C, so the two closing figures differ. Activity 2 disappears because entry 4 was its only
    // January movement.
    EXPECT_EQ(Rodar({{"pTipoMesclarPlano", "1"}, {"pContaCtb", "10;11"}}, &mensagens),
              (Linhas{"1|||Atividade: 1 - Comércio||", "3|31/12/2024||Saldo anterior...||0,00D",
                      "2|||  Conta: 10 - 1.1.01   Caixa||", "3|31/12/2024||  Saldo anterior...||60,00D",
                      "|05/01/2025|5|  Venda nf 1|50,00D|110,00D", "|10/01/2025|3||200,00C|90,00C",
                      "5|10/01/2025||  Saldo atual...||90,00C", "5|31/01/2025||Saldo atual...||150,00C"}));
    // The whole list is compared, so any further message from the run would fail the test too.
    EXPECT_EQ(mensagens,
              (std::vector<std::string>{"Atenção: existem filtros de lançamentos contábeis ativos."}));
}

TEST_F(ConsultaRazaoAtivTest, FiltrosDaConsulta) {
    // The texts of a case are added to the company and period that Rodar already supplies.
    struct Caso {
        const char* nome;
        TextosPainel textos;
        Linhas esperadas;
    };
    // Only the line rows and the titles, which tell what was selected and in which order.
    const auto linhasETitulos = [](const Linhas& todas) {
        // Previous balances, closing balances and separators are dropped. An empty expectation
        // therefore says that no title and no line came out, and nothing about the other rows.
        Linhas r;
        for (const auto& l : todas)
            if (l.starts_with("|") || l.starts_with("1|") || l.starts_with("2|")) r.push_back(l);
        return r;
    };
    // By key, account 10 runs 67 - 200 = 133C and then + 50 = 83C, the same end as by date with
    // other steps. The complement and document filters narrow the lines but leave the previous
    // balance whole: the selected entry still starts from 67D and gives 117D. The last two cases
    // must list nothing.
    for (const auto& c : {
             // Synthetic account 1 brings its analytic accounts, each once although 10 is named too.
             Caso{"sintética",
                  {{"pTipoMesclarPlano", "2"}, {"pListarContaSint", "1"}, {"pContaCtb", "1;10"}},
                  {"1|||Conta: 10 - 1.1.01   Caixa||", "2|||  Atividade: 1 - Comércio||",
                   "|05/01/2025|5|  Venda nf 1|50,00D|117,00D", "|10/01/2025|3||200,00C|83,00C",
                   "1|||Conta: 11 - 1.1.02   Banco||", "2|||  Atividade: 2 - Serviços||",
                   "|03/01/2025|4||30,00D|30,00D"}},
             // By entry key inside a group: 3 before 5.
             Caso{"ordem por chave",
                  {{"pTipoMesclarPlano", "2"}, {"pContaCtb", "10"}, {"pOrdem", "2"}},
                  {"1|||Conta: 10 - 1.1.01   Caixa||", "2|||  Atividade: 1 - Comércio||",
                   "|10/01/2025|3||200,00C|133,00C", "|05/01/2025|5|  Venda nf 1|50,00D|83,00C"}},
             // The complement, case ignored: only entry 5, and only the groups it opens.
             Caso{"complemento",
                  {{"pTipoMesclarPlano", "1"}, {"pComplementoHist", "NF"}},
                  {"1|||Atividade: 1 - Comércio||", "2|||  Conta: 10 - 1.1.01   Caixa||",
                   "|05/01/2025|5|  Venda nf 1|50,00D|117,00D", "2|||  Conta: 31 - 3.1.01   Receita||",
                   "|05/01/2025|5|  Venda nf 1|50,00C|117,00C"}},
             // The document number is compared as a value, upper case.
             Caso{"documento",
                  {{"pTipoMesclarPlano", "2"}, {"pContaCtb", "10"}, {"pNumDocumento", "nf-1"}},
                  {"1|||Conta: 10 - 1.1.01   Caixa||", "2|||  Atividade: 1 - Comércio||",
                   "|05/01/2025|5|  Venda nf 1|50,00D|117,00D"}},
             Caso{"documento com aspas", {{"pNumDocumento", "x' OR '1'='1"}}, {}},
             Caso{"outra empresa", {{"pCodigoEmpresa", "2"}}, {}},
         })
        EXPECT_EQ(linhasETitulos(Rodar(c.textos)), c.esperadas) << c.nome;
}

// Classification "0.9.01" starts with 0, which has no nature column of its own. The zero balances
// show which nature was taken, because zero gets the letter of the nature, here C. The debit of 12
// reads 12,00D, as a debit balance also does on the credit account 31.
TEST_F(ConsultaRazaoAtivTest, ClassificacaoForaDosGruposTomaONaturezaDoGrupoUm) {
    // SetUp gives group 1 a debit nature, under which a zero balance would read 0,00D. Turning it
    // to credit makes the expected letter change to C.
    Sql("UPDATE CFGPLANOESPEC SET NATURGRUPO1 = -1");
    Conta(95, "0.9.01", 2, "Transitória");
    Lcto(7, "2025-01-15", 95, 31, "12", "CB", {}, "");
    // Only the side of account 95 gets an activity line. The ledger below is limited to that
    // account, so the missing side on account 31 has no effect on the expected rows.
    Linha(7, 95, 1, 1, "12");
    EXPECT_EQ(Rodar({{"pTipoMesclarPlano", "2"}, {"pContaCtb", "95"}}),
              (Linhas{"1|||Conta: 95 - 0.9.01   Transitória||", "3|31/12/2024||Saldo anterior...||0,00C",
                      "2|||  Atividade: 1 - Comércio||", "3|31/12/2024||  Saldo anterior...||0,00C",
                      "|15/01/2025|7||12,00D|12,00D", "5|15/01/2025||  Saldo atual...||12,00D",
                      "5|31/01/2025||Saldo atual...||12,00D"}));
}

// "Novo Lancamento" and the entry of a line: the journal-entry screen shown modally on that entry (a new row
// based on it for the first), nothing on a title row, and afterwards "Sim" runs the ledger again, "Não" not.
TEST_F(ConsultaRazaoAtivTest, EntryOfALineAndANewEntryBasedOnIt) {
    // The fiscal year covers the January entry that the screen opens. SetUp writes none, as the
    // other tests only run the ledger.
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2025-01-01', "
        "'2025-12-31')");
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // The reference is taken before the pointer is moved into the session. It stays valid
    // afterwards because the move changes the owner and not the object, so answers can still be
    // queued through it.
    auto& respostas = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    struct Caso {
        const char* nome;
        const char* acao;
        int resposta; // 0 "Sim", 1 "Não"
        bool novo;
    };
    // Both answers are tried on the new entry. The case answered with 1 shows that the ledger
    // keeps its old rows even though the data changed while the screen was open.
    const std::vector<Caso> casos{
        {"new entry, run again", "actAbrirNovoLctoCtb", 0, true},
        {"new entry, not run again", "actAbrirNovoLctoCtb", 1, true},
        {"the entry, run again", "actAbrirLctoCtb", 0, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case runs on its own data module, so its row count starts from a fresh ledger.
        auto dm = fw::CriarDMNovo("TVornDPConsultaRazaoAtiv");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}});
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        // Counted before any action. The only change to the data comes from the modal script
        // below, so a larger count later means that the ledger was run again.
        const auto antes = ds.RecordCount();
        std::vector<std::string> vistos;
        // The script acts for the user while the screen is open. It captures locals of this
        // iteration by reference, so each case installs its own. A failed ASSERT inside leaves
        // only the lambda; vistos then stays empty and the size check further down stops the test.
        sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
            auto* aberto = sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe);
            ASSERT_NE(aberto, nullptr);
            auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*aberto).CDS();
            // Records state, origin and amount of the row on screen. Normalized drops trailing
            // zeros, so the text is "50" whatever scale the column has. For a new entry, "CB" and
            // 50 show that the values were copied from entry 5.
            vistos.push_back(
                fmt::format("{} {} {}", lcto.State() == fw::EstadoDataSet::Insert ? "insert" : "browse",
                            lcto.FieldByName("CODIGOORIGLCTOCTB").AsString(),
                            lcto.FieldByName("VALORLCTOCTB").AsDecimal().Normalized().ToString()));
            // Cancelling drops the new row unsaved, so the entry table is the same for the next
            // case.
            if (lcto.State() == fw::EstadoDataSet::Insert) lcto.Cancel();
            // Changed meanwhile: a ledger run again shows one line more.
            Linha(4, 11, 1, 1, "1");
        });
        // A title row opens nothing and asks nothing.
        ds.First();
        // The action still returns true on a title row, so the proof that nothing opened is the
        // empty vistos. No answer has been queued at this point either.
        ASSERT_TRUE(p.ExecutarAction(caso.acao));
        EXPECT_TRUE(vistos.empty());
        // Puts the cursor on the first line of entry 5, since the action works on the current row.
        // Titles and balances have a null "Sequencia", which is tested before the number is read.
        // The entry is listed under two accounts, and the first one found is used.
        for (ds.First(); !ds.Eof() && !(!ds.FieldByName("Sequencia").IsNull() &&
                                        ds.FieldByName("Sequencia").AsInt64() == 5);
             ds.Next()) {
        }
        ASSERT_FALSE(ds.Eof());
        // The answer has to be queued beforehand, because the question is asked inside
        // ExecutarAction, after the screen closes.
        respostas.Responder("TVornDPConsultaRazaoAtiv.CalcSaldos", caso.resposta);
        ASSERT_TRUE(p.ExecutarAction(caso.acao));
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0], caso.novo ? "insert CB 50" : "browse CB 50");
        // The added line belongs to activity 1 on account 11, a pair with no rows before, so it
        // brings title and balance rows along in either grouping. Hence the check for more rows
        // and not for exactly one. It reads the same dataset reference as before the action.
        EXPECT_EQ(ds.RecordCount() > antes, caso.resposta == 0);
        // The entry's data module must be gone once the modal screen returns, and the next line
        // checks that no entry key is left in the session's selection.
        EXPECT_EQ(sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe), nullptr);
        EXPECT_FALSE(sessao.Selecao().TemParam("CHAVELCTOCTB"));
        // Takes out the line that the modal script added, so the next case starts from the
        // fixture's rows and can add it again.
        Sql("DELETE FROM LCTOATIVDIFERENC WHERE CHAVELCTOCTB = 4 AND CONTACTB = 11 AND CODIGOATIVDIF = 1");
    }
}

} // namespace
} // namespace vorn
