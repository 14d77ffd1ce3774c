// Statement files imported into CONCBANCLCTO on a real database: the stored lines, duplicates and
// sequences, the date window, the account lookup, the folder run, the balance check, and hostile files
// that store nothing.

#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/tests/ArquivosExtratoTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <tuple>

namespace vorn {
namespace {

// Companies 1 "Alfa" and 2 "Beta", fiscal year 2026. Bank accounts: 100 Itaú 12345-6 (ledger 10), 101
// Sicredi 1234567 (ledger 11), 103 Bradesco 12345 (ledger 12) of company 1; 102 Bradesco 98765 of company
// 2; 104 and 105 of bank 1 (numbers 543 and 443, not linked).
void PrepararImportacao(fw::Conexao& con) {
    // The second argument defaults to no bound values, so the plain inserts below pass their text
    // alone and the PLANOESPEC insert binds its four values by name.
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'A'), "
         "(2, 1, 'Matriz', 'B')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC, DATAFINALEXERC, "
         "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, 1, '2026-01-01', '2026-12-31', '2026-01-01', "
         "'2026-12-31'), (2, 1, '2026-01-01', '2026-12-31', '2026-01-01', '2026-12-31')");
    // Ledger accounts 10 to 13 are created in both companies, eight rows, because PLANOESPEC is
    // keyed by company here. No bank account is linked to 13 in this setup, so tests can use it as
    // a ledger account of its own: one puts a look-alike line there, another moves bank account
    // 102 to it.
    for (const int empresa : {1, 2})
        for (const int conta : {10, 11, 12, 13})
            exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "NATURSALDO) VALUES (:e, :c, :cl, 2, :d, 1)",
                 {empresa, conta, "1.0" + std::to_string(conta), "Banco " + std::to_string(conta)});
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Brasil'), (237, 'Bradesco'), (341, 'Itaú'), "
         "(748, 'Sicredi')");
    // The check digit has a column of its own, while the OFX files write it joined to the number:
    // 12345 and '6' are found from an ACCTID of 123456. Accounts 100 and 103 share agency, number
    // and digit and differ in the bank alone, so a lookup that ignored the bank could not tell
    // them apart.
    exec(
        "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
        "DIGITOCONTA) VALUES (100, 341, 1234, 12345, '6'), (101, 748, 1, 1234567, '0'), (102, 237, 1, 98765, "
        "'0'), (103, 237, 1234, 12345, '6'), (104, 1, 1, 543, '0'), (105, 1, 1, 443, '0')");
    // This row gives a bank account its company, establishment and ledger account, which become
    // the key of the stored lines. Ledger account 10 is used by both companies, so a query grouped
    // by CONTACTB alone would mix accounts 100 and 102. Accounts 104 and 105 get no row, which the
    // lookup test relies on to reach the refusal for a missing ledger link.
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (100, 1, "
         "1, "
         "10), (101, 1, 1, 11), (103, 1, 1, 12), (102, 2, 1, 10)");
    // This link between account and company is separate from BANCOCONTA and is required as well:
    // with the row of account 100 deleted, the import refuses the file even though its ledger link
    // is still there.
    exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (1, 100, 1), (2, "
         "101, 1), (3, 103, 1), (4, 102, 2)");
    // Entry generation, automatic matching and the balance check start switched off, so a test
    // that needs one turns it on with an UPDATE before importing. The row itself must exist for a
    // company, otherwise its files are refused for lack of an import configuration.
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0'), (2, '0', '0', '0', '1', '1', '1', 0, '0', "
         "'0')");
}

// Ties the setup function to a name, so that the fixture can hand both to BancoTeste along with
// the request for the schema.
const fw::teste::PreparoBanco kPreparoImportacao{"importacao-extrato", &PrepararImportacao};

// GoogleTest builds a new fixture object for each test, so the session, its messages, the user's
// rights and the temporary folder start afresh. Inside one test they are shared: messages pile up
// until Limpar is called, and stored lines stay until they are deleted.
class ImportacaoExtratoTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the session is already connected. The user starts
    // as administrator, which keeps the list of allowed companies out of the way; the test about
    // that list switches the flag off. Company 1 is the current one, but a file of company 2's
    // account is still imported into company 2.
    ImportacaoExtratoTest() {
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    // Reads the first column of the first row without checking that there is one. That holds for
    // SELECT COUNT(*) without GROUP BY, which returns one row even on an empty table.
    std::int64_t Contar(std::string_view sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }
    // Turns each row into one string with "|" between columns, so a whole result can be compared
    // with a list of literals. NULL becomes "-" and an empty text becomes nothing:
    // "10|2026-03-06|1|0|-|1|1200.00|...|0|3|" has a NULL identifier and an empty NOME. The rows
    // come in the query's order, so a comparison of several rows needs an ORDER BY.
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        return v;
    }
    // Writes the content under the test's temporary folder and returns the full path. A name used
    // again in the same test replaces the earlier file, which the loops over cases rely on. The
    // extension matters to some tests, so it is part of the name given.
    std::filesystem::path Arquivo(const std::string& nome, std::string_view conteudo) {
        const auto caminho = pasta.Caminho() / nome;
        // Binary mode keeps CR LF pairs, NUL bytes and invalid characters as the test wrote them;
        // text mode could change line ends on some platforms. The stream is a temporary that
        // closes at the end of this statement, so the content is on disk before the path is
        // returned.
        std::ofstream(caminho, std::ios::binary) << conteudo;
        return caminho;
    }
    // Imports one file with a new importer object, so what a second call knows about earlier lines
    // comes from the database and not from state kept in the object. Left at their defaults, the
    // two dates set no window and the whole file is taken. Refusals leave as exceptions; Recusa
    // turns them into text.
    std::vector<ArquivoImportado> Importar(const std::filesystem::path& arquivo, fw::Data inicio = {},
                                           fw::Data fim = {}) {
        // TipoLocal 1 reads Arquivo as a single file; the folder tests use 2 with Diretorio
        // instead.
        TImportacaoBancariaParams p{
            .TipoLocal = 1, .Arquivo = arquivo.string(), .DataInicial = inicio, .DataFinal = fim};
        return TVornImportacaoBancaria(sessao, sessao.ControleMensagem()).Importar(p);
    }
    // The refusal's text, or "aceito".
    std::string Recusa(const std::filesystem::path& arquivo) {
        // "aceito" means that nothing was thrown, not that lines were stored: a file whose lines
        // are all there already gives it too. Tests that care about the rows count them
        // separately.
        try {
            Importar(arquivo);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "aceito";
    }
    // Company and establishment are left out of the columns, so this suits tests with lines of one
    // company. Ordering by ledger account, date and sequence gives a fixed order within it, since
    // the sequence tells apart the lines of one account and day.
    static constexpr const char* kLinhas =
        "SELECT CONTACTB, DATALCTOBANC, SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, "
        "DESCRBANCO, "
        "CONCILLCTOCTB, ORIGEMDADO, NOME FROM CONCBANCLCTO ORDER BY CONTACTB, DATALCTOBANC, SEQLCTOBANC";

    // Declaration order matters here: the session takes its connection from banco, the scope takes
    // the session, and con refers to the session's own connection. Members are destroyed in
    // reverse, so the scope ends before the session and the session before the database it is
    // connected to.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoImportacao};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
};

TEST_F(ImportacaoExtratoTest, OfxGravadoEReimportadoSemDuplicar) {
    const auto arquivo = Arquivo("extrato.ofx", teste::Ofx1Sgml());
    const auto r = Importar(arquivo);
    // The fatal form stops the test when the result is not one file, so the r[0] reads below stay
    // in range.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].empresa, 1);
    EXPECT_EQ(r[0].contaBancaria, 100);
    EXPECT_EQ(r[0].resultado.importadas, 3u);
    // The sign goes to NATURLCTO and the amount is stored positive: -10.50 becomes -1 and 10.50.
    // SEQLCTOBANC starts at 1 on each day of the account. A line without a document gets 0, and
    // one without an identifier gets NULL. Entities such as &amp; arrive decoded. ORIGEMDADO 3
    // marks imported lines, where the tests' typed ones carry 2.
    EXPECT_EQ(Linhas(kLinhas),
              (std::vector<std::string>{"10|2026-03-05|1|12|A1|-1|10.50|Tarifa & Cia <pacote>|0|3|Banco",
                                        "10|2026-03-06|1|0|-|1|1200.00|Depósito em conta & poupança|0|3|",
                                        "10|2026-03-10|1|0|A3|-1|100.00|Saque 24h < 500|0|3|"}));
    EXPECT_NE(sessao.ControleMensagem().ParaTexto().find("Quantidade de lançamentos bancários importados: 3"),
              std::string::npos);
    // The same file again: every line is there already.
    sessao.ControleMensagem().Limpar();
    // The messages were cleared first, so the text searched below belongs to this second run. The
    // result still has one entry for the file, with the three lines counted under existentes
    // instead of importadas.
    const auto deNovo = Importar(arquivo);
    EXPECT_EQ(deNovo[0].resultado.importadas, 0u);
    EXPECT_EQ(deNovo[0].resultado.existentes, 3u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 3);
    EXPECT_NE(sessao.ControleMensagem().ParaTexto().find("ignorados, existentes: 3"), std::string::npos);
}

// The stored amount has two places whatever the file wrote: the same file again is every line there already.
TEST_F(ImportacaoExtratoTest, ValoresSemDuasCasasReimportadosSemDuplicar) {
    auto texto = teste::Ofx1Sgml();
    // Shortens two amounts so that the file's text no longer looks like the stored value. The
    // replacement depends on both amounts being in the sample: if one were missing, find would
    // return npos and replace would throw std::out_of_range, ending the test instead of running it
    // on an unchanged file.
    for (const auto& [antes, depois] : {std::pair{"-10.50", "-10.5"}, {"-100.00", "-100"}})
        texto.replace(texto.find(antes), std::string_view(antes).size(), depois);
    const auto arquivo = Arquivo("extrato.ofx", texto);
    EXPECT_EQ(Importar(arquivo)[0].resultado.importadas, 3u);
    // Ordered by date, these are the lines of the 5th, 6th and 10th: -10.5 was stored as 10.50 and
    // -100 as 100.00. The second import therefore has to compare amounts as numbers of two places,
    // not as the text read from the file.
    EXPECT_EQ(Linhas("SELECT VALORLCTO FROM CONCBANCLCTO ORDER BY DATALCTOBANC"),
              (std::vector<std::string>{"10.50", "1200.00", "100.00"}));
    const auto deNovo = Importar(arquivo);
    EXPECT_EQ(deNovo[0].resultado.importadas, 0u);
    EXPECT_EQ(deNovo[0].resultado.existentes, 3u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 3);
}

// Stored lines of the account that differ from the file's first line in one part of the key each, the texts
// also by where one ends and the next begins: none is the file's line, which is stored; once it is, the file
// again is every line there already.
TEST_F(ImportacaoExtratoTest, DuplicadaSoComAChaveInteira) {
    struct Caso {
        const char *data, *documento, *identificador;
        int natureza;
        const char *valor, *descricao;
    };
    // The file's first line is 05/03, document "12", identifier "A1", -1, 10.50. Three rows shift
    // the borders between texts: "12A" with "1" and "1" with "2A1" both join to "12A1", and "A"
    // with "1Tarifa" joins to "A1Tarifa". A key made by gluing the fields together without
    // separators would take them for the file's line.
    const Caso casos[] = {
        {"2026-03-04", "12", "A1", -1, "10.50", "Tarifa & Cia <pacote>"},
        {"2026-03-05", "12A", "1", -1, "10.50", "Tarifa & Cia <pacote>"},
        {"2026-03-05", "1", "2A1", -1, "10.50", "Tarifa & Cia <pacote>"},
        {"2026-03-05", "12", "A", -1, "10.50", "1Tarifa & Cia <pacote>"},
        {"2026-03-05", "12", "A1", 1, "10.50", "Tarifa & Cia <pacote>"},
        {"2026-03-05", "12", "A1", -1, "10.51", "Tarifa & Cia <pacote>"},
        {"2026-03-05", "12", "A1", -1, "10.50", "Tarifa & Cia"},
    };
    // Increased before use, so the rows get sequences 1 to 7. They share company, establishment
    // and account, and six of them share the day, so equal sequences would clash with each other.
    int seq = 0;
    for (const auto& c : casos)
        Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) "
             "VALUES "
             "(1, 1, 10, :d, :s, :n, :i, :na, :v, :ds, '0', 3)",
             {fw::Data::Parse(c.data), ++seq, c.documento, c.identificador, c.natureza,
              fw::Decimal::Parse(c.valor), c.descricao});
    const auto arquivo = Arquivo("extrato.ofx", teste::Ofx1Sgml());
    const auto r = Importar(arquivo);
    EXPECT_EQ(r[0].resultado.importadas, 3u);
    EXPECT_EQ(r[0].resultado.existentes, 0u);
    const auto deNovo = Importar(arquivo);
    EXPECT_EQ(deNovo[0].resultado.importadas, 0u);
    EXPECT_EQ(deNovo[0].resultado.existentes, 3u);
    // Seven prepared rows and the three of the file make ten. The second import added none,
    // although the day of the 5th now holds seven lines that look much alike.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), std::ssize(casos) + 3);
}

// Equal lines of one day (two fees of the same amount, text and document) are two lines: a later file of
// the day that brings both, after one was stored from an earlier file, stores the other; the same file
// again stores nothing.
TEST_F(ImportacaoExtratoTest, LinhasIguaisDoDiaUmaPorUma) {
    // The builder takes the date as ddmmyyyy and the amount in cents: 50 is 0.50, which the count
    // below looks for as 0.5. The same detail object is used in both files, so the lines are equal
    // in every field.
    const teste::DetalheCnab240 tarifa{"05032026", 50, 'D', "105", "TARIFA PIX", "DOC1"};
    const auto manha = Arquivo("manha.ret", teste::Cnab240Extrato(237, {tarifa}));
    const auto dia = Arquivo("dia.ret", teste::Cnab240Extrato(237, {tarifa, tarifa}));
    // Each step expects imported, existing and stored totals, and the steps build on one another.
    // The morning file stores 1. The day's file brings two equal lines: one pairs with the stored
    // line and the other is new, giving 1, 1 and 2. Run again, both pair up. The morning file then
    // finds its single line and stores nothing. A stored line can thus answer for one line of the
    // file, not for several.
    const struct {
        std::filesystem::path arquivo;
        std::size_t importadas, existentes;
        std::int64_t gravadas;
    } passos[] = {{manha, 1, 0, 1}, {dia, 1, 1, 2}, {dia, 0, 2, 2}, {manha, 0, 1, 2}};
    for (const auto& p : passos) {
        SCOPED_TRACE(p.arquivo.filename().string() + " " + std::to_string(p.gravadas));
        const auto r = Importar(p.arquivo);
        EXPECT_EQ(r[0].resultado.importadas, p.importadas);
        EXPECT_EQ(r[0].resultado.existentes, p.existentes);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO WHERE CONTACTB = 12 AND VALORLCTO = 0.5"),
                  p.gravadas);
    }
}

TEST_F(ImportacaoExtratoTest, SequenciasDepoisDasGravadasEContaNaChave) {
    // A typed line of 05/03 on the same account, and a line equal to the file's first on another account.
    Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
         "NUMERODCTO, NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 10, "
         "'2026-03-05', 7, '1', 1, 5.00, 'Digitado', '0', 2), (1, 1, 13, '2026-03-05', 1, '12', -1, 10.50, "
         "'Tarifa & Cia <pacote>', '0', 2)");
    // Completes the line on account 13 so that it equals the file's first line in date, document,
    // identifier, sign, amount and text. What remains different is the ledger account, so the
    // three imported lines show that the duplicate search is limited to the account.
    Exec("UPDATE CONCBANCLCTO SET IDENTIFLCTOBANC = 'A1' WHERE CONTACTB = 13");
    const auto r = Importar(Arquivo("extrato.ofx", teste::Ofx1Sgml()));
    EXPECT_EQ(r[0].resultado.importadas, 3u);
    // The typed line holds sequence 7 on the 5th, so the imported line of that day gets 8, one
    // past the highest in use and not the first free number. The 6th and the 10th had no lines on
    // this account and start at 1.
    EXPECT_EQ(
        Linhas("SELECT DATALCTOBANC, SEQLCTOBANC, ORIGEMDADO FROM CONCBANCLCTO WHERE CONTACTB = 10 ORDER BY "
               "DATALCTOBANC, SEQLCTOBANC"),
        (std::vector<std::string>{"2026-03-05|7|2", "2026-03-05|8|3", "2026-03-06|1|3", "2026-03-10|1|3"}));
}

// Another writer takes the key of the file's second line each time its first is stored (a trigger stands in
// for the other session): the chunk's save without a savepoint per line fails, is undone and saved again
// line by line, which fails the same way; after the tries the file is refused with nothing stored, and the
// connection imports it once the other writer is gone.
TEST_F(ImportacaoExtratoTest, ChaveTomadaDuranteAGravacao) {
    // The key written here, account 10 on 06/03 with sequence 1, is the one the file's second line
    // would get. ORIGEMDADO 2 matters as well: the trigger fires on rows with 3, so its own insert
    // does not set it off again.
    const auto outra = std::string("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
                                   "DATALCTOBANC, SEQLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO, "
                                   "CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 10, '2026-03-06', 1, 1, 1.00, "
                                   "'Outra sessão', '0', 2)");
    // PostgreSQL needs the trigger body in a separate function, with the condition inside it and a
    // RETURN at the end. The other dialect takes condition and body in one CREATE TRIGGER
    // statement. Both react to the imported line of 05/03.
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        Exec("CREATE FUNCTION TESTE_OUTRA_SESSAO() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
             "NEW.ORIGEMDADO = 3 AND NEW.DATALCTOBANC = DATE '2026-03-05' THEN " +
             outra + "; END IF; RETURN NEW; END $$");
        Exec("CREATE TRIGGER TESTE_OUTRA_SESSAO AFTER INSERT ON CONCBANCLCTO FOR EACH ROW EXECUTE FUNCTION "
             "TESTE_OUTRA_SESSAO()");
    } else {
        Exec("CREATE TRIGGER TESTE_OUTRA_SESSAO AFTER INSERT ON CONCBANCLCTO WHEN NEW.ORIGEMDADO = 3 AND "
             "NEW.DATALCTOBANC = '2026-03-05' BEGIN " +
             outra + "; END");
    }
    const auto arquivo = Arquivo("extrato.ofx", teste::Ofx1Sgml());
    // The text of this refusal is left open; what counts is that the file is not accepted after
    // the tries.
    EXPECT_NE(Recusa(arquivo), "aceito");
    // Zero also covers the row the trigger wrote: it ran inside the import's own insert, so
    // undoing the import removes it too.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
    // PostgreSQL wants the table named when a trigger is dropped, and the other dialect's
    // statement has no such part. The next import runs on the same connection, so it also shows
    // that the failed tries left no open or broken transaction behind.
    Exec("DROP TRIGGER TESTE_OUTRA_SESSAO" +
         std::string(con.GetDialeto() == fw::Dialeto::PostgreSQL ? " ON CONCBANCLCTO" : ""));
    const auto r = Importar(arquivo);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].resultado.importadas, 3u);
    EXPECT_EQ(Linhas("SELECT DATALCTOBANC, SEQLCTOBANC, ORIGEMDADO FROM CONCBANCLCTO ORDER BY DATALCTOBANC"),
              (std::vector<std::string>{"2026-03-05|1|3", "2026-03-06|1|3", "2026-03-10|1|3"}));
}

TEST_F(ImportacaoExtratoTest, JanelaDeDatas) {
    // From the 6th to the 10th: the 5th stays out, both ends are in.
    const auto r =
        Importar(Arquivo("extrato.ofx", teste::Ofx1Sgml()), fw::Data(2026, 3, 6), fw::Data(2026, 3, 10));
    // lidas counts the lines inside the window, not those in the file: three lines are in the file
    // and two fall between the 6th and the 10th.
    EXPECT_EQ(r[0].resultado.lidas, 2u);
    EXPECT_EQ(Linhas("SELECT DATALCTOBANC FROM CONCBANCLCTO ORDER BY DATALCTOBANC"),
              (std::vector<std::string>{"2026-03-06", "2026-03-10"}));
    // A window the file has nothing in never reads as a success.
    sessao.ControleMensagem().Limpar();
    // An empty window is not a refusal: the call returns normally and the user is told by a
    // warning. The text is therefore checked twice, for the warning and for the absence of the
    // word that reports a finished import.
    Importar(Arquivo("extrato.ofx", teste::Ofx1Sgml()), fw::Data(2026, 3, 20), fw::Data(2026, 3, 25));
    const auto texto = sessao.ControleMensagem().ParaTexto();
    EXPECT_NE(texto.find("[AVISO] Nenhum lançamento bancário foi encontrado no extrato para o período."),
              std::string::npos)
        << texto;
    EXPECT_EQ(texto.find("concluída"), std::string::npos);
}

TEST_F(ImportacaoExtratoTest, FormatosChegamAoMesmoCaminho) {
    // Bank 748 writes its cooperative's three digits first: the file names account 1234567 of bank 748.
    auto sicredi = teste::Ofx1Sgml("9991234567");
    // Old and new text are both 12 characters, so the rest of the file keeps its place. The bank
    // comes with a leading zero, and "0748" has to be read as 748 to find account 101.
    sicredi.replace(sicredi.find("<BANKID>0341"), 12, "<BANKID>0748");
    // The list mixes upper and lower case extensions and uses both .txt and .ret for the same
    // layout. The order counts for the fourth file: it names the account of the third one, so its
    // lines are already stored and account 12 stays at three.
    const std::vector<std::pair<std::string, std::string>> arquivos{
        {"MAIUSCULAS.OFX", teste::Ofx1Sgml()},
        {"sicredi.ofx", sicredi},
        {"cnab240.txt", teste::Cnab240(237, "12345", "6")},
        // A blank check digit reads as "0"; the number alone finds the account (all lines there already).
        {"cnab240-sem-digito.ret", teste::Cnab240(237, "12345", " ")},
        {"extrato.ofc", teste::Ofc()},
    };
    // Bank account 102 of company 2 is turned into the account of the OFC sample: bank 1, number
    // 55443, ledger account 13. It is the one file here whose lines end up in company 2.
    Exec("UPDATE BANCOCONTA SET CONTACTB = 13 WHERE CODIGOCONTABANCARIA = 102");
    Exec("UPDATE CONTABANCARIA SET NUMEROCONTA = 55443 WHERE CODIGOCONTABANCARIA = 102");
    Exec("UPDATE CONTABANCARIA SET CODIGOBANCO = 1 WHERE CODIGOCONTABANCARIA = 102");
    for (const auto& [nome, conteudo] : arquivos)
        EXPECT_EQ(Recusa(Arquivo(nome, conteudo)), "aceito") << nome;
    // Accounts 10, 11 and 12 get three lines each from the two OFX files and the CNAB file. The
    // OFC file brings two, stored under company 2 although the session's current company is 1: the
    // account found in the file decides the company.
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, CONTACTB, COUNT(*) FROM CONCBANCLCTO GROUP BY CODIGOEMPRESA, "
                     "CONTACTB ORDER BY CODIGOEMPRESA, CONTACTB"),
              (std::vector<std::string>{"1|10|3", "1|11|3", "1|12|3", "2|13|2"}));
}

TEST_F(ImportacaoExtratoTest, ContaBancariaProcurada) {
    // Nineteen digits are over the limit and are refused for the length itself. The next value,
    // with eighteen, passes that check and goes on to the search, where it fails as an
    // unregistered account. Together they fix the border between the two refusals.
    std::string longa = teste::Ofx1Sgml("1234567890123456789");
    std::string dezoito = teste::Ofx1Sgml("999999999999999999");
    auto semCadastro = teste::Ofx1Sgml("555");
    auto contida = teste::Ofx1Sgml("9543");
    // The search falls back on a registered number contained in the file's: "9543" contains the
    // 543 of account 104 but not the 443 of account 105, so exactly one is found. That account has
    // no ledger link, which gives the later refusal.
    contida.replace(contida.find("<BANKID>0341"), 12, "<BANKID>0001");
    auto ambigua = teste::Ofx1Sgml("543443");
    ambigua.replace(ambigua.find("<BANKID>0341"), 12, "<BANKID>0001");
    const std::vector<std::pair<std::string, std::string>> casos{
        {longa, "O número da conta bancária excede o limite permitido. Revise no arquivo OFX a Tag <ACCTID>"},
        {dezoito, "A empresa ainda não possui cadastro da conta bancária"},
        {semCadastro, "A empresa ainda não possui cadastro da conta bancária"},
        // Contained once: found, but not linked to a ledger account.
        {contida, "Para esta empresa, ainda não há relacionamento da conta contábil"},
        // "543" and "443" are both inside "543443": neither is taken.
        {ambigua, "Mais de uma conta bancária cadastrada corresponde à conta"},
    };
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The tests use this form throughout, because many refusals end with details that are checked
    // apart or left open.
    for (const auto& [conteudo, esperado] : casos)
        EXPECT_EQ(Recusa(Arquivo("conta.ofx", conteudo)).rfind(esperado, 0), 0u) << esperado;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
    // The sentence ends saying where, in this program, the account is registered and linked.
    const auto link = [&](const std::string& conteudo) -> std::pair<std::string, std::string> {
        // Catches just the exception that carries a link, and returns its text with the class the
        // link opens. Any other exception passes through and fails the test, and an accepted file
        // gives two empty texts, which the checks below would not match.
        try {
            Importar(Arquivo("conta.ofx", conteudo));
        } catch (const fw::EnLinkDM& e) {
            return {e.what(), e.Classe()};
        }
        return {};
    };
    const auto semConta = link(semCadastro);
    EXPECT_NE(semConta.first.find(std::string("Para realizar o cadastro, acesse ") +
                                  msg_conferencia::kMenuContasBancarias +
                                  " e cadastre a conta; depois "
                                  "vincule-a à conta contábil em " +
                                  msg_conferencia::kMenuVincularContaBancaria + "."),
              std::string::npos)
        << semConta.first;
    EXPECT_EQ(semConta.second, "TNurexDMContaBancaria");
    EXPECT_NE(link(contida).first.find(std::string("Para realizar o cadastro, acesse ") +
                                       msg_conferencia::kMenuVincularContaBancaria + "."),
              std::string::npos);
}

TEST_F(ImportacaoExtratoTest, SoContasDasEmpresasDoUsuario) {
    const auto arquivo = Arquivo("beta.ofx", teste::Ofx2Xml());
    // With the administrator flag off, the user's list of companies limits the accounts that can
    // be found. The file names an account of company 2, so with company 1 alone in the list the
    // refusal is the same sentence as for an account that does not exist. Adding company 2 is
    // enough, without changing the current company.
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_EQ(Recusa(arquivo).rfind("A empresa ainda não possui cadastro da conta bancária", 0), 0u);
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1, 2};
    EXPECT_EQ(Recusa(arquivo), "aceito");
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, COUNT(*) FROM CONCBANCLCTO GROUP BY CODIGOEMPRESA"),
              (std::vector<std::string>{"2|2"}));
}

TEST_F(ImportacaoExtratoTest, ConfiguracaoEExercicioAntesDeGravar) {
    const auto arquivo = Arquivo("extrato.ofx", teste::Ofx1Sgml());
    // The sample statement covers 01/03 to 31/03 and its first line is of the 5th. A fiscal year
    // starting on the 2nd contains all its lines and still refuses it, so the check uses the
    // period the file declares as well as the lines.
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2026-03-02' WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(
        Recusa(arquivo),
        "O período definido encontra-se fora do exercício social de 02/03/2026 a 31/12/2026 da empresa!");
    // Starting on the 1st, the year covers the whole period again. The period must pass here so
    // that the next refusal can come from the deleted configuration row alone.
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2026-03-01' WHERE CODIGOEMPRESA = 1");
    Exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
    // The sentence ends on where to configure it in this program.
    EXPECT_EQ(Recusa(arquivo),
              "A empresa ainda não possui Configuração de Importação cadastrada. Para configurar, "
              "acesse Áreas de Trabalho > Conciliação Bancária e Financeira > Configurações > "
              "Configurações para Importação.");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
}

TEST_F(ImportacaoExtratoTest, ArquivosHostisNadaGravam) {
    // The balance check is switched on so that an import which got as far as the opening balance
    // would leave a row in BANCOCONTASALDO. The count of that table at the end is meaningful
    // because of it.
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = '1'");
    const auto ofx = teste::Ofx1Sgml();
    auto dataNegativa = ofx;
    // The new value has the same 18 characters as the old one, tag included, so nothing but the
    // date changes. It keeps eight positions but begins with a minus sign, and must be refused as
    // a date instead of being read as a number.
    dataNegativa.replace(dataNegativa.find("<DTPOSTED>20260310"), 18, "<DTPOSTED>-2026031");
    auto valorRuim = ofx;
    valorRuim.replace(valorRuim.find("<TRNAMT>-100.00"), 15, "<TRNAMT>-1x0.00");
    auto charsetErrado = teste::Ofx2Xml();
    // "água" takes five bytes in UTF-8, since the first letter needs two. It is replaced by four
    // bytes with a lone 0xE1, which is not valid UTF-8, in a file that declares that encoding.
    charsetErrado.replace(charsetErrado.find("água"), 5, "\xe1gua");
    // Opens a thousand transactions, one inside the other, without closing any. It has to end in
    // an ordinary refusal, whatever the depth.
    std::string aninhado = "<OFX>";
    for (int i = 0; i < 1000; ++i)
        aninhado += "<STMTTRN><DTPOSTED>20260305<TRNAMT>1";
    // The cut file ends where the second transaction would begin, so its first line is complete
    // and still must not be stored. The binary case gives its length of 8 explicitly, five
    // characters of the tag and three bytes more, because a literal taken without a length would
    // stop at the first NUL. The single line of letters is 50 MiB long and is refused by its type.
    const std::vector<std::tuple<std::string, std::string, std::string>> casos{
        {"cortado.ofx", ofx.substr(0, ofx.find("<STMTTRN>", ofx.find("A1"))),
         "Extrato inválido: o arquivo termina"},
        {"binario.ofx", std::string("<OFX>\0\0\x7f", 8),
         "Extrato inválido: o arquivo contém dados binários."},
        {"charset.ofx", charsetErrado, "Extrato inválido: o arquivo declara a codificação UTF-8"},
        {"uma-linha.txt", std::string(50u << 20, 'A'),
         "Tipo de arquivo informado não é suportado ou é inválido"},
        {"data.ofx", dataNegativa, "Extrato inválido: data inválida \"-2026031\""},
        {"valor.ofx", valorRuim, "Extrato inválido: valor inválido \"-1x0.00\""},
        {"aninhado.ofx", aninhado, "Extrato inválido: "},
    };
    for (const auto& [nome, conteudo, esperado] : casos) {
        EXPECT_EQ(Recusa(Arquivo(nome, conteudo)).rfind(esperado, 0), 0u) << nome;
        // The files are removed as the loop goes, so the 50 MiB one does not stay on disk for the
        // rest of the test.
        std::filesystem::remove(pasta.Caminho() / nome);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM BANCOCONTASALDO"), 0);
    EXPECT_TRUE(sessao.ControleMensagem().TemErro());
}

TEST_F(ImportacaoExtratoTest, PastaParaNoTerceiroArquivo) {
    const auto sub = pasta.Caminho() / "extratos";
    std::filesystem::create_directory(sub);
    // Writes straight into the subfolder, so the folder run finds these five files and nothing
    // else. The leading digits give the order of reading that the expectations depend on.
    const auto gravar = [&](const char* nome, const std::string& conteudo) {
        std::ofstream(sub / nome, std::ios::binary) << conteudo;
    };
    const auto ofx = teste::Ofx1Sgml();
    gravar("1.ofx", ofx);
    gravar("2.txt", teste::Cnab240(237, "12345", "6"));
    gravar("3.ofx", ofx.substr(0, ofx.size() / 2));
    gravar("4.ofx", teste::Ofx2Xml());
    gravar("5.ofx", teste::Ofx2Xml());
    TVornImportacaoBancaria importacao(sessao, sessao.ControleMensagem());
    // The exception ends the whole run at the third file, which was cut in half. The two
    // statements before it are kept, so each file is saved on its own and a later failure does not
    // undo the earlier ones.
    EXPECT_THROW(importacao.Importar({.TipoLocal = 2, .Diretorio = sub.string()}), fw::ENError);
    EXPECT_FALSE(importacao.ExecutarConferenciaBancaria());
    EXPECT_EQ(Linhas("SELECT CONTACTB, COUNT(*) FROM CONCBANCLCTO GROUP BY CONTACTB ORDER BY CONTACTB"),
              (std::vector<std::string>{"10|3", "12|3"}));
    const auto texto = sessao.ControleMensagem().ParaTexto();
    EXPECT_NE(texto.find("3.ofx: Extrato inválido"), std::string::npos);
    // The files after the one refused are named: they were not read.
    EXPECT_NE(texto.find("[AVISO] Arquivos não lidos, pois a importação parou no arquivo 3.ofx:\n  [AVISO] "
                         "4.ofx\n  [AVISO] 5.ofx\n"),
              std::string::npos)
        << texto;
}

TEST_F(ImportacaoExtratoTest, CaminhoNaoInformado) {
    TVornImportacaoBancaria importacao(sessao, sessao.ControleMensagem());
    // A missing path is not an exception: the call reports an error message and returns an empty
    // list. The blanks in the first call count as no path. Both messages are in the session's list
    // at the end, in the order of the calls.
    EXPECT_TRUE(importacao.Importar({.TipoLocal = 1, .Arquivo = "  "}).empty());
    EXPECT_TRUE(importacao.Importar({.TipoLocal = 2, .Diretorio = ""}).empty());
    EXPECT_EQ(sessao.ControleMensagem().ParaTexto(),
              "[ERRO] Informe o Caminho do Arquivo.\n[ERRO] Informe o Caminho do Diretório.\n");
}

TEST_F(ImportacaoExtratoTest, GanchosDepoisDaImportacao) {
    std::vector<std::string> chamados;
    // Registering gives back the hook that was there before, which is kept to be put back. The
    // period passed to the hook is the statement's own, 01/03 to 31/03, and not the dates of its
    // first and last lines, 05/03 and 10/03.
    auto registrado = RegistrarPosImportacaoExtrato([&](fw::Sessao&, const ExtratoImportado& e) {
        chamados.push_back(std::to_string(e.contaBancaria) + " " + e.inicio.ToString() + " " +
                           e.fim.ToString());
    });
    Importar(Arquivo("extrato.ofx", teste::Ofx1Sgml()));
    // The hook above writes to a local vector through a reference, so the earlier one goes back in
    // its place before the vector ceases to exist.
    RegistrarPosImportacaoExtrato(std::move(registrado));
    EXPECT_EQ(chamados, (std::vector<std::string>{"100 01/03/2026 31/03/2026"}));
}

// With "Gerar Lançamentos Automaticamente" on and automatic matching off, each file's open lines get their
// entries after the import, counted under the file; importing the same file again makes no second entry.
TEST_F(ImportacaoExtratoTest, LancamentosGeradosDepoisDaImportacao) {
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARLCTOAUTO = '1' WHERE CODIGOEMPRESA = 1");
    const auto arquivo = Arquivo("extrato.ofx", teste::Ofx1Sgml());
    Importar(arquivo);
    EXPECT_NE(sessao.ControleMensagem().ParaTexto().find("Quantidade de lançamentos contábeis gerados: 3"),
              std::string::npos)
        << sessao.ControleMensagem().ParaTexto();
    // Without this the second search could look at text of the first run. The new run reports 0
    // entries, because the lines were not stored again and those already there have their entries.
    sessao.ControleMensagem().Limpar();
    Importar(arquivo);
    EXPECT_NE(sessao.ControleMensagem().ParaTexto().find("Quantidade de lançamentos contábeis gerados: 0"),
              std::string::npos)
        << sessao.ControleMensagem().ParaTexto();
    // The join follows the entry key kept on each bank line. Three rows with three distinct keys
    // mean that each line has an entry of its own: one entry shared by several lines would give
    // fewer distinct keys, and a second entry would not be joined to a line.
    const auto rs =
        con.ExecuteQuery("select count(*), count(distinct L.CHAVELCTOCTB) from LCTOCTB L join "
                         "CONCBANCLCTO C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CHAVELCTOCTB = "
                         "L.CHAVELCTOCTB where L.CODIGOORIGLCTOCTB = 'IP'");
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 3);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 3);
}

// A bank account the suite's register does not link to its company is refused before anything is stored,
// naming the fix: the conference would refuse it afterwards.
TEST_F(ImportacaoExtratoTest, ContaSemVinculoComAEmpresaRecusada) {
    Exec("DELETE FROM CONTABANCARIAEMPRESA WHERE CODIGOCONTABANCARIA = 100");
    const auto recusa = Recusa(Arquivo("extrato.ofx", teste::Ofx1Sgml()));
    EXPECT_NE(recusa.find("A conta bancária 100 não está vinculada à empresa 1"), std::string::npos)
        << recusa;
    EXPECT_NE(recusa.find("acesse Cadastros > Bancos > Empresas das Contas Bancárias, vincule a conta à "
                          "empresa"),
              std::string::npos)
        << recusa;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
    // The link written where the message sends the user.
    auto dono = fw::CriarDMNovo("TNurexDMContaBancariaEmpresa");
    // The object returned by the factory owns the module and has to live as long as this
    // reference. If the class were not a client data set module, the cast to a reference would
    // throw std::bad_cast and end the test here.
    auto& vinculo = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    vinculo.Abrir();
    vinculo.CDS().Append();
    vinculo.CDS().FieldByName("CODIGOCONTABANCARIA").SetValue(100);
    vinculo.CDS().FieldByName("CODIGOEMPRESA").SetValue(1);
    vinculo.CDS().Post();
    // Post closes the edit in the client data set and Salvar sends it to the database. SEQ is not
    // set here, unlike in the direct inserts of the setup. The file accepted next shows that the
    // saved link is the one the import looks for.
    vinculo.Salvar();
    EXPECT_EQ(Recusa(Arquivo("extrato.ofx", teste::Ofx1Sgml())), "aceito");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 3);
}

// A line of 0,00 gets no entry and is told; it does not stop the entries of the other lines, with the entry
// generation alone or after the automatic matching.
TEST_F(ImportacaoExtratoTest, LinhaDeValorZeroNaoParaAGeracao) {
    auto ofx = teste::Ofx1Sgml();
    // The extra transaction goes in just before the end of the list, after the three of the
    // sample, with a date of its own, 11/03. The assertion keeps insert from being called with
    // npos, which would throw.
    const auto fim = ofx.find("</BANKTRANLIST>");
    ASSERT_NE(fim, std::string::npos);
    ofx.insert(fim, "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20260311\r\n<TRNAMT>0.00\r\n<FITID>Z0\r\n"
                    "<MEMO>Estorno zerado\r\n</STMTTRN>\r\n");
    // "0" runs entry generation alone and "1" runs the automatic matching before it. The tables
    // are emptied for each pass; otherwise the second one would find the four lines stored already
    // and have no entries to generate.
    for (const char* conciliar : {"0", "1"}) {
        SCOPED_TRACE(conciliar);
        for (const char* tabela : {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB"})
            Exec(std::string("DELETE FROM ") + tabela);
        sessao.ControleMensagem().Limpar();
        Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARLCTOAUTO = '1', CONCBANCAUTO = :c WHERE CODIGOEMPRESA = "
             "1",
             {std::string(conciliar)});
        Importar(Arquivo("zero.ofx", ofx));
        const auto texto = sessao.ControleMensagem().ParaTexto();
        EXPECT_FALSE(sessao.ControleMensagem().TemErro()) << texto;
        // Four lines are stored and three get an entry. The fourth is reported in a message of its
        // own, and TemErro above shows that this is not treated as an error.
        EXPECT_NE(texto.find("Quantidade de lançamentos contábeis gerados: 3"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Lançamentos bancários de valor 0,00 sem lançamento contábil gerado: 1"),
                  std::string::npos)
            << texto;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 4);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 3);
    }
}

// The balance check with "Efetuar Validação dos Saldos" on: each case's implanted balance before, the
// file, and the implanted balance after (or the refusal).
TEST_F(ImportacaoExtratoTest, ValidacaoDosSaldos) {
    struct Caso {
        const char* nome;
        std::string implantado; // "date|value" or empty
        std::string conteudo;
        std::string depois; // BANCOCONTASALDO after, or the refusal's start
        std::int64_t linhas;
    };
    // Closing 2,089.50 less 1,200.00 in plus 110.50 out: the statement opens at 1,000.00.
    const auto ofx = teste::Ofx1Sgml("123456", "20260331", "2089.50");
    // A first import stores the opening balance at the statement's start date. When the period
    // ends on the 30th and the balance is of the 31st, lines are stored but no balance. A balance
    // implanted after the period, 01/04, gives way to the earlier 01/03. In the rounding case
    // 2,089.499 less 1,200.00 plus 110.50 is 999.999, which agrees with 1,000.00 once rounded to
    // cents.
    const std::vector<Caso> casos{
        {"primeira importação", "", ofx, "2026-03-01|1000.00", 3},
        {"DTEND diferente de DTASOF", "", teste::Ofx1Sgml("123456", "20260331", "2089.50", "20260330"), "",
         3},
        {"saldo inicial confere", "2026-02-01|1000.00", ofx, "2026-02-01|1000.00", 3},
        {"saldo inicial difere", "2026-02-01|500.00", ofx, "Para ajustar esse saldo inicial, ", 0},
        {"período anterior ao implantado", "2026-04-01|7.00", ofx, "2026-03-01|1000.00", 3},
        {"arredondamento", "2026-02-01|1000.00", teste::Ofx1Sgml("123456", "20260331", "2089.499"),
         "2026-02-01|1000.00", 3},
    };
    // Lines, balance and switch are set again for each case. Left-over lines would make the file a
    // repeated import and would also enter the calculated balance.
    for (const auto& c : casos) {
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM BANCOCONTASALDO");
        Exec("UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = '1'");
        // The text is split by position: ten characters of date, one separator, then the value, so
        // "2026-02-01|500.00" gives the date and 500.00. An empty text leaves the account without
        // an implanted balance.
        if (!c.implantado.empty())
            Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (100, :d, :v)",
                 {c.implantado.substr(0, 10), fw::Decimal::Parse(c.implantado.substr(11))});
        sessao.ControleMensagem().Limpar();
        const auto recusa = Recusa(Arquivo("saldo.ofx", c.conteudo));
        // The field depois is read in two ways: as the start of the refusal if the file was
        // refused, otherwise as the one balance row that remains, or empty for none. The number of
        // stored lines is checked in both, and is 0 for the refused case.
        if (recusa != "aceito") {
            EXPECT_EQ(recusa.rfind(c.depois, 0), 0u) << c.nome << ": " << recusa;
        } else {
            const auto depois = Linhas("SELECT DATASALDO, VALOR FROM BANCOCONTASALDO");
            EXPECT_EQ(depois.empty() ? "" : depois.front(), c.depois) << c.nome;
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), c.linhas) << c.nome;
    }
}

TEST_F(ImportacaoExtratoTest, SaldoInicialDeCnabDifere) {
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = '1'");
    // A CNAB statement brings its opening balance (1,000.00 C on 01/03); the account holds 0.00 since 01/03.
    Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (103, '2026-03-01', 0)");
    // This line of 20/03 is dated after the statement's first day, so it does not enter the
    // calculated opening balance, which stays at 0,00 against the file's 1.000,00. It is also the
    // one line left at the end, since the refused file adds none.
    Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
         "NATURLCTO, VALORLCTO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 12, '2026-03-20', 1, 1, 5.00, '0', "
         "2)");
    const auto recusa = Recusa(Arquivo("cnab.txt", teste::Cnab240(237, "12345", "6")));
    EXPECT_EQ(recusa, std::string("Para ajustar esse saldo inicial, acesse ") +
                          msg_conferencia::kMenuSaldoInicialBancario +
                          " e corrija a data e o valor do saldo da conta bancária.");
    EXPECT_NE(sessao.ControleMensagem().ParaTexto().find("difere do saldo calculado pelo sistema (0,00)"),
              std::string::npos);
    EXPECT_EQ(Linhas("SELECT DATASALDO, VALOR FROM BANCOCONTASALDO"),
              (std::vector<std::string>{"2026-03-01|0.00"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 1);
}

// A CNAB file of a lot per day is checked and stored with its first day's opening balance: without a stored
// balance that one is stored; with the account's own balance the file agrees.
TEST_F(ImportacaoExtratoTest, SaldoDeCnabDeUmLotePorDia) {
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = '1'");
    // Amounts are in cents and the lots follow on from each other: the first opens at 1,000.00 and
    // has a debit of 12.34, so the second opens at 987.66. Only the first opening balance is right
    // for the whole file; taking the second would store a different value and day.
    const auto arquivo = Arquivo(
        "dias.ret", teste::Cnab240EmLotes(
                        237, {{"05032026", 100000, 'C', {{"05032026", 1234, 'D', "105", "TARIFA", "DOC1"}}},
                              {"06032026", 98766, 'C', {{"06032026", 50000, 'C', "201", "DEP", "DOC2"}}}}));
    for (const bool saldoGravado : {false, true}) {
        SCOPED_TRACE(saldoGravado);
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM BANCOCONTASALDO");
        if (saldoGravado)
            Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (103, "
                 "'2026-03-01', "
                 "1000)");
        EXPECT_EQ(Recusa(arquivo), "aceito");
        // Without a balance, 1,000.00 is stored on the first lot's day, 05/03. With one of the
        // same value on 01/03 the file agrees, and the row keeps its earlier date instead of
        // moving to the 5th.
        EXPECT_EQ(
            Linhas("SELECT CODIGOCONTABANCARIA, DATASALDO, VALOR FROM BANCOCONTASALDO"),
            (std::vector<std::string>{saldoGravado ? "103|2026-03-01|1000.00" : "103|2026-03-05|1000.00"}));
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 2);
    }
}

// The import screen: paths only inside the data folder, a failed file fails the run, and the conference
// opens only after a single file of the current company's account.
TEST_F(ImportacaoExtratoTest, TelaDeImportacao) {
    const auto anterior = fw::PegarPastaDados();
    // The data folder becomes the temporary one, so plain names such as "itau.ofx" are found there
    // and an absolute path elsewhere falls outside.
    fw::DefinirPastaDados(pasta.Caminho());
    // The data folder is a setting of the whole process, so it has to be put back for the tests
    // that follow. Doing it in a destructor covers an early return from a fatal check and an
    // exception as well.
    struct Restaurar {
        std::filesystem::path p;
        ~Restaurar() { fw::DefinirPastaDados(p); }
    } restaurar{anterior};
    std::vector<std::int64_t> conferencias;
    // Stands in for the opening of the conference and notes the bank account it was asked for. The
    // earlier hook is kept and put back near the end, since this one refers to a local vector.
    auto conferenciaRegistrada = RegistrarAbrirConferenciaExtrato(
        [&](fw::Sessao&, const ExtratoImportado& e) { conferencias.push_back(e.contaBancaria); });
    std::filesystem::create_directory(pasta.Caminho() / "pasta");
    std::ofstream(pasta.Caminho() / "pasta" / "a.ofx", std::ios::binary) << teste::Ofx2Xml();
    Arquivo("itau.ofx", teste::Ofx1Sgml());
    Arquivo("beta.ofx", teste::Ofx2Xml());
    const auto ofx = teste::Ofx1Sgml();
    Arquivo("cortado.ofx", ofx.substr(0, ofx.size() / 2));
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, std::string>> params;
        std::string erro; // the start of the refusal, or empty
        std::vector<std::int64_t> conferencias;
    };
    // The conference is expected for the first case alone: the second file belongs to company 2
    // while the current one is 1, and a folder run opens none even with a single file in it.
    // Giving one date without the other is refused. The cases share the database, so the folder's
    // file, the same statement as beta.ofx, finds its lines stored.
    const std::vector<Caso> casos{
        {"arquivo da empresa atual", {{"pTipoLocal", "1"}, {"pArquivo", "itau.ofx"}}, "", {100}},
        {"arquivo de outra empresa", {{"pTipoLocal", "1"}, {"pArquivo", "beta.ofx"}}, "", {}},
        {"pasta", {{"pTipoLocal", "2"}, {"pDiretorio", "pasta"}}, "", {}},
        {"fora da pasta de dados",
         {{"pTipoLocal", "1"}, {"pArquivo", "/etc/hostname"}},
         "O caminho informado deve estar dentro da pasta de dados da instalação.",
         {}},
        {"arquivo que falha", {{"pTipoLocal", "1"}, {"pArquivo", "cortado.ofx"}}, "Extrato inválido: ", {}},
        {"só uma data",
         {{"pTipoLocal", "1"}, {"pArquivo", "itau.ofx"}, {"pDataInicial", "01/03/2026"}},
         "Informe a Data Inicial e a Data Final",
         {}},
    };
    for (const auto& c : casos) {
        conferencias.clear();
        // A new module per case keeps parameters from carrying over: a folder or a date left from
        // an earlier case would change the next one.
        auto dono = fw::CriarDMNovo("TVornDPConciliacaoBancariaManual");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        for (const auto& [alias, valor] : c.params)
            p.Param(alias).SetValue(valor);
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro.rfind(c.erro, 0), 0u) << c.nome << ": " << erro;
        // Refusals that come from reading a statement also leave a summary in the module's own
        // messages. Those about the path or the dates do not begin with "Extrato" and are not
        // checked for it.
        if (!c.erro.empty() && c.erro.rfind("Extrato", 0) == 0) {
            EXPECT_NE(p.ControleMensagem().ParaTexto().find("Houve problema(s) na importação: "),
                      std::string::npos)
                << c.nome;
        }
        EXPECT_EQ(conferencias, c.conferencias) << c.nome;
    }
    // The job variant imports a folder.
    auto job = fw::CriarDMNovo("TVornDPConciliacaoBancariaManualBrevo");
    // The location type is already "2" before anything is set, so the job needs just the folder.
    // Its file's two lines were stored by the cases above, and the message must therefore count
    // them as existing.
    auto& pj = dynamic_cast<fw::TnDMPowerParam&>(*job);
    EXPECT_EQ(pj.Param("pTipoLocal").GetAsString(), "2");
    pj.Param("pDiretorio").SetValue("pasta");
    pj.Executar();
    EXPECT_NE(pj.ControleMensagem().ParaTexto().find("ignorados, existentes: 2"), std::string::npos);
    RegistrarAbrirConferenciaExtrato(std::move(conferenciaRegistrada));
    // After all the cases and the job, each statement is stored once: three lines for company 1
    // and two for company 2. The cut file and the refused paths left nothing.
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, CONTACTB, COUNT(*) FROM CONCBANCLCTO GROUP BY CODIGOEMPRESA, CONTACTB "
               "ORDER BY CODIGOEMPRESA, CONTACTB"),
        (std::vector<std::string>{"1|10|3", "2|10|2"}));
}

// In the browser (a web session whose call or job collects what it asks to open) a single file asks the
// client for the bank conference on the imported account and months; with nobody collecting, or under the
// job executor, nothing is asked and nothing is shown.
TEST_F(ImportacaoExtratoTest, ConferenciaPedidaAoNavegador) {
    const auto anterior = fw::PegarPastaDados();
    fw::DefinirPastaDados(pasta.Caminho());
    struct Restaurar {
        std::filesystem::path p;
        ~Restaurar() { fw::DefinirPastaDados(p); }
    } restaurar{anterior};
    Arquivo("itau.ofx", teste::Ofx1Sgml());
    struct Caso {
        const char* nome;
        fw::ModoExecucao modo;
        bool coletando;
        std::size_t pedidos;
    };
    // The three cases use the same file, so the later ones import lines that are stored already.
    // Mode and collector vary: a web session with a collector gives one request, and taking away
    // either the collector or the web mode gives none.
    for (const auto& c : {Caso{"web", fw::ModoExecucao::Web, true, 1},
                          Caso{"web sem quem colete", fw::ModoExecucao::Web, false, 0},
                          Caso{"executor de jobs", fw::ModoExecucao::Lote, true, 0}}) {
        SCOPED_TRACE(c.nome);
        // A second session on the same connection, since the mode is given when a session is
        // built. The fixture's constructor prepared just its own session, so the user's right and
        // the current company are set again here, and the scope makes this session the current one
        // for the modules created below.
        fw::Sessao outra(con, c.modo);
        fw::EscopoSessao escopoOutra(outra);
        outra.GetUsuario().administrador = true;
        outra.Selecao().SetParam("CodigoEmpresa", 1);
        // The collector is built only for the cases that have one, and after the session scope it
        // belongs with. Being declared inside the loop, it is gone before the next case starts.
        std::optional<fw::ColetorAberturas> coletor;
        if (c.coletando) coletor.emplace();
        auto dono = fw::CriarDMNovo("TVornDPConciliacaoBancariaManual");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pTipoLocal").SetValue("1");
        p.Param("pArquivo").SetValue("itau.ofx");
        p.Executar();
        const auto pedidos = coletor ? coletor->Retirar() : std::vector<fw::PedidoAbertura>{};
        // Stops the test if the number of requests differs, which protects the reading of
        // pedidos[0] below. The cases that expect none leave the loop body right after.
        ASSERT_EQ(pedidos.size(), c.pedidos);
        if (pedidos.empty()) continue;
        EXPECT_EQ(pedidos[0].classe, "TVornDPConferenciaExtratoBancaria");
        EXPECT_TRUE(pedidos[0].executavel);
        // The request carries a class name and a function that fills in its parameters, so the
        // test plays the client's part: it creates the module and lets the function prepare it.
        // The dates are the statement's month, 01/03 to 31/03, not those of its lines.
        auto conferenciaDono = fw::CriarDMNovo(pedidos[0].classe);
        pedidos[0].preparar(*conferenciaDono);
        auto& conferencia = dynamic_cast<fw::TnDMPowerParam&>(*conferenciaDono);
        EXPECT_EQ(conferencia.Param("pCodigoContaBancaria").GetAsString(), "100");
        EXPECT_EQ(conferencia.Param("pDataInicial").GetAsDate(), fw::Data(2026, 3, 1));
        EXPECT_EQ(conferencia.Param("pDataFinal").GetAsDate(), fw::Data(2026, 3, 31));
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO WHERE CONTACTB = 10"), 3);
}

// A CNAB 240 statement of each bank the reader knows, written from the published layout with the bank's
// categories: each line stored with its date, sign, amount, category and trimmed description; a category
// the table lacks is kept by its number and reported; a second import stores nothing.
TEST_F(ImportacaoExtratoTest, Cnab240DeCadaBancoComCategorias) {
    struct Caso {
        int banco;
        std::vector<std::string> descricoes;
    };
    const std::vector<std::string> inteiras{"TARIFA PACOTE", "LUAN BERNARDO DUARTE", "CREDITO NAO LISTADO"};
    // The sample files place the text for every bank at the same column, and bank 399 is read four
    // columns further on. "TARIFA PACOTE" therefore loses "TARI", and "LUAN BERNARDO DUARTE" loses
    // "LUAN" and then the blank left in front.
    const std::vector<Caso> casos{{748, inteiras},
                                  {41, inteiras},
                                  {237, inteiras},
                                  {27, inteiras},
                                  {341, inteiras},
                                  // HSBC's description starts at column 181.
                                  {399, {"FA PACOTE", "BERNARDO DUARTE", "ITO NAO LISTADO"}},
                                  {104, inteiras}};
    Exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (41, 'Banrisul'), (27, 'Besc'), (399, 'HSBC'), "
         "(104, 'CEF')");
    // Each bank's account of the same number, linked to a ledger account of its own.
    int codigo = 200;
    // Banks 237 and 341 are not in this list because the setup already gives them account 12345-6.
    // The running code, from 200 to 204, serves at once as ledger account, bank account and SEQ of
    // the company link, so one counter keeps all three unique.
    for (const int banco : {748, 41, 27, 399, 104}) {
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :cl, 2, :d, 1)",
             {codigo, "1.0" + std::to_string(codigo), "Banco " + std::to_string(banco)});
        Exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
             "DIGITOCONTA) VALUES (:c, :b, 1234, 12345, '6')",
             {codigo, banco});
        Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (:c, "
             "1, "
             "1, :c)",
             {codigo});
        // Held by the company, as the import requires.
        Exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (:s, :c, 1)",
             {codigo, codigo});
        ++codigo;
    }
    // Amounts are in cents: 123456 is stored as 1234.56 and 600000000 as 6000000.00, which also
    // tries a large value. Two lines fall on the same day, so their order in the result comes from
    // the sequence. Category 299 is the one expected to be missing from the table.
    const std::vector<teste::DetalheCnab240> detalhes{
        {"05032026", 123456, 'D', "105", "TARIFA PACOTE", "DOC1"},
        {"31032026", 600000000, 'C', "208", "LUAN BERNARDO DUARTE", "DOC2"},
        {"31032026", 1500, 'C', "299", "CREDITO NAO LISTADO", "DOC3"},
    };
    for (const auto& c : casos) {
        sessao.ControleMensagem().Limpar();
        const auto arquivo = Arquivo("extrato.ret", teste::Cnab240Extrato(c.banco, detalhes));
        ASSERT_EQ(Recusa(arquivo), "aceito") << c.banco;
        EXPECT_EQ(
            Linhas("SELECT DATALCTOBANC, NATURLCTO, VALORLCTO, CODIGOCATLAN, DESCRBANCO, NUMERODCTO FROM "
                   "CONCBANCLCTO ORDER BY DATALCTOBANC, SEQLCTOBANC"),
            (std::vector<std::string>{"2026-03-05|-1|1234.56|105|" + c.descricoes[0] + "|DOC1",
                                      "2026-03-31|1|6000000.00|208|" + c.descricoes[1] + "|DOC2",
                                      "2026-03-31|1|15.00|299|" + c.descricoes[2] + "|DOC3"}))
            << c.banco;
        EXPECT_NE(
            sessao.ControleMensagem().ParaTexto().find(
                "Categoria do lançamento 299 não cadastrada, mantida com o seu número em 1 lançamento(s)"),
            std::string::npos)
            << c.banco;
        const auto deNovo = Importar(arquivo);
        EXPECT_EQ(deNovo[0].resultado.importadas, 0u) << c.banco;
        EXPECT_EQ(deNovo[0].resultado.existentes, 3u) << c.banco;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 3) << c.banco;
        // The query above does not filter by account, so the lines of one bank have to go before
        // the next bank's file is imported.
        Exec("DELETE FROM CONCBANCLCTO");
    }
}

// Itaú's lines of a nature other than available are not stored, and the message counts them by nature.
TEST_F(ImportacaoExtratoTest, ItauContaAsNaturezasNaoImportadas) {
    // The last field is the nature of the line, left at the builder's default in the first detail.
    // That one is stored and the other three are not: two of "SCR" and one of "SSR", which the
    // messages must count apart. The file as a whole is still accepted.
    const auto arquivo = Arquivo(
        "itau.ret", teste::Cnab240Extrato(341, {
                                                   {"05032026", 1234, 'D', "105", "TARIFA", "DOC1"},
                                                   {"06032026", 5000, 'C', "201", "BLOQ", "DOC2", "SSR"},
                                                   {"07032026", 6000, 'C', "201", "VINC", "DOC3", "SCR"},
                                                   {"08032026", 7000, 'C', "201", "VINC", "DOC4", "SCR"},
                                               }));
    ASSERT_EQ(Recusa(arquivo), "aceito");
    EXPECT_EQ(Linhas("SELECT DATALCTOBANC, DESCRBANCO FROM CONCBANCLCTO"),
              (std::vector<std::string>{"2026-03-05|TARIFA"}));
    const auto texto = sessao.ControleMensagem().ParaTexto();
    for (const auto* esperado :
         {"Lançamentos bancários de natureza \"SCR\" não importados (o extrato traz só os de "
          "natureza \"DPV\", disponíveis): 2",
          "Lançamentos bancários de natureza \"SSR\" não importados (o extrato traz só os de "
          "natureza \"DPV\", disponíveis): 1"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << texto;
}

// A 200-column statement of each bank that writes one: its lines stored with the bank's day, sign and
// amount, a second import storing nothing; a cut file or one without its trailer stores nothing.
TEST_F(ImportacaoExtratoTest, Cnab200ImportadoUmaVezOuRecusado) {
    // Account 54321 of each bank, each on a ledger account of its own.
    for (const auto& [codigo, banco] : {std::pair{300, 237}, std::pair{301, 341}}) {
        // As in the CNAB 240 test, one code serves as ledger account, bank account and SEQ: 300
        // for bank 237 and 301 for bank 341. Both accounts have the number 54321, so the bank in
        // the file decides which one is found.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :cl, 2, :d, 1)",
             {codigo, "1.0" + std::to_string(codigo), "Banco " + std::to_string(banco)});
        Exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
             "DIGITOCONTA) VALUES (:c, :b, 1234, 54321, '0')",
             {codigo, banco});
        Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (:c, "
             "1, 1, "
             ":c)",
             {codigo});
        Exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (:c, :c, 1)",
             {codigo});
    }
    // Amounts are in cents, so 15000 is stored as 150.00. The first text ends in a blank, which is
    // missing from the expected description because stored descriptions are trimmed.
    const std::vector<teste::DetalheCnab200> detalhes{
        {"05032026", 15000, 'D', "000001", "TARIFA PACOTE "},
        {"31032026", 600000000, 'C', "000002", "LUAN BERNARDO DUARTE"},
    };
    for (const int banco : {237, 341}) {
        const auto conteudo = teste::Cnab200Extrato(banco, detalhes);
        const auto arquivo = Arquivo("extrato200.ret", conteudo);
        ASSERT_EQ(Recusa(arquivo), "aceito") << banco;
        // For bank 237 the stored description also takes in a complement that follows the main
        // text; for bank 341 it is the main text alone.
        const auto descricao = [&](const std::string& d) { return banco == 237 ? d + " COMPLEMENTO" : d; };
        EXPECT_EQ(
            Linhas("SELECT CONTACTB, DATALCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO FROM CONCBANCLCTO "
                   "ORDER BY DATALCTOBANC"),
            (std::vector<std::string>{fmt::format("{}|2026-03-05|-1|150.00|{}", banco == 237 ? 300 : 301,
                                                  descricao("TARIFA PACOTE")),
                                      fmt::format("{}|2026-03-31|1|6000000.00|{}", banco == 237 ? 300 : 301,
                                                  descricao("LUAN BERNARDO DUARTE"))}))
            << banco;
        const auto deNovo = Importar(arquivo);
        EXPECT_EQ(deNovo[0].resultado.importadas, 0u) << banco;
        EXPECT_EQ(deNovo[0].resultado.existentes, 2u) << banco;
        Exec("DELETE FROM CONCBANCLCTO");
        const auto ultima = conteudo.rfind('\n', conteudo.size() - 2) + 1;
        for (const auto& [nome, texto, esperado] :
             std::vector<std::tuple<const char*, std::string, std::string>>{
                 {"cortado.ret", conteudo.substr(0, ultima - 50),
                  "Extrato inválido: linha 4: o registro tem"},
                 {"sem-trailer.ret", conteudo.substr(0, ultima),
                  "Extrato inválido: linha 4: o arquivo termina sem o trailer de arquivo"}}) {
            const auto recusa = Recusa(Arquivo(nome, texto));
            EXPECT_EQ(recusa.rfind(esperado, 0), 0u) << banco << " " << nome << ": " << recusa;
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0) << banco << " " << nome;
        }
    }
}

std::string OfxDoBanco(std::string_view transacoes, std::string_view codificacao = "CHARSET:1252") {
    return fmt::format(
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\n{}\r\n\r\n<OFX>\r\n"
        "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n<CURDEF></CURDEF>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n"
        "<BRANCHID>1234\r\n<ACCTID>123456\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20260201\r\n"
        "<DTEND>20260228\r\n{}</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT></BALAMT>\r\n<DTASOF>20260228\r\n"
        "</LEDGERBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n",
        codificacao, transacoes);
}

// Local times near midnight and at the month's end keep the bank's day; UTF-8 under a Windows-1252
// declaration, thousands points, empty elements and a trailing blank are read as the bank meant them.
TEST_F(ImportacaoExtratoTest, OfxComoOsBancosEscrevem) {
    // At three hours behind UTC, 22:30 on the 12th is already the 13th in UTC, and 23:00 on 28/02
    // is already March; the days written in the file must be kept. "6000.000,00" has a point for
    // thousands and a comma for decimals, and is six million.
    const auto arquivo = Arquivo(
        "banco.ofx",
        OfxDoBanco("<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20260212223000[-3:BRT]\r\n"
                   "<TRNAMT>6000.000,00\r\n<FITID>F1\r\n<CATLAN>208\r\n<MEMO>DOC CRÉDITO EM CONTA\r\n"
                   "</STMTTRN>\r\n<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20260228230000[-3:BRT]\r\n"
                   "<TRNAMT>-152541,14\r\n<FITID>F2\r\n<MEMO>LUAN BERNARDO DUARTE \r\n</STMTTRN>\r\n"));
    ASSERT_EQ(Recusa(arquivo), "aceito");
    // The second transaction has no category, so that column is NULL and shows as "-". Its text
    // has lost the trailing blank it had in the file.
    const std::vector<std::string> esperadas{"2026-02-12|1|6000000.00|208|DOC CRÉDITO EM CONTA",
                                             "2026-02-28|-1|152541.14|-|LUAN BERNARDO DUARTE"};
    const auto kGravadas = "SELECT DATALCTOBANC, NATURLCTO, VALORLCTO, CODIGOCATLAN, DESCRBANCO FROM "
                           "CONCBANCLCTO ORDER BY DATALCTOBANC";
    EXPECT_EQ(Linhas(kGravadas), esperadas);
    EXPECT_EQ(Importar(arquivo)[0].resultado.importadas, 0u);
    // A line stored before descriptions were trimmed is still the same line.
    Exec("UPDATE CONCBANCLCTO SET DESCRBANCO = :d WHERE DATALCTOBANC = '2026-02-28'",
         {"LUAN BERNARDO DUARTE "});
    // The stored text now ends in a blank while the text read from the file does not. Both lines
    // still count as existing, so the comparison must trim the stored side as well; otherwise the
    // line would be stored a second time.
    const auto deNovo = Importar(arquivo);
    EXPECT_EQ(deNovo[0].resultado.importadas, 0u);
    EXPECT_EQ(deNovo[0].resultado.existentes, 2u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 2);
}

// Files that are not whole statements, or reach outside the fiscal year, are refused naming why and store
// nothing.
TEST_F(ImportacaoExtratoTest, ArquivosIncompletosOuForaDoExercicioNadaGravam) {
    const std::vector<teste::DetalheCnab240> detalhes{
        {"05032026", 1234, 'D', "105", "TARIFA PACOTE", "DOC1"},
        {"10032026", 50000, 'C', "202", "LIQUIDO COBRANCA", "DOC2"},
    };
    const auto cnab = teste::Cnab240Extrato(237, detalhes);
    const auto linha = [&](std::size_t n) {
        std::size_t inicio = 0;
        for (std::size_t i = 1; i < n; ++i)
            inicio = cnab.find('\n', inicio) + 1;
        return inicio;
    };
    // One line lies in the fiscal year and the other on 04/01/2027. The file is refused as a
    // whole, so the valid line of 05/03 is not stored either.
    const auto foraDoExercicio = teste::Cnab240Extrato(237, {{"05032026", 1234, 'D', "105", "TARIFA", "DOC1"},
                                                             {"04012027", 500, 'C', "201", "DEP", "DOC2"}});
    // The memo goes in as given, so a case can pass text that itself holds a tag. With "<MEMO>PIX"
    // the result is "<MEMO><MEMO>PIX", one element opened inside another of the same name.
    const auto ofxTrn = [](std::string_view data, std::string_view memo) {
        return fmt::format("<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>{}\r\n<TRNAMT>10.00\r\n<FITID>F\r\n"
                           "<MEMO>{}\r\n</STMTTRN>\r\n",
                           data, memo);
    };
    // The lot of another account than the file header's.
    auto duasContas = cnab;
    // Overwrites the twelve digits of the account number in the lot header, at columns 59 to 70,
    // with a number of the same length so that the record keeps its size. The file header still
    // names 12345.
    duasContas.replace(linha(2) + 58, 12, "000000098765");
    const std::string kExercicio =
        "O período definido encontra-se fora do exercício social de 01/01/2026 a 31/12/2026 da empresa!";
    const std::vector<std::tuple<const char*, std::string, std::string>> casos{
        {"cortado.ret", cnab.substr(0, linha(4) + 120),
         "Extrato inválido: linha 4: o registro tem 120 posições"},
        {"sem-trailers.ret", cnab.substr(0, linha(5)),
         "Extrato inválido: linha 4: o arquivo termina sem o trailer do lote iniciado na linha 2."},
        {"contagem.ret", teste::Cnab240Extrato(237, detalhes, "E", "04", 3),
         "Extrato inválido: linha 5: o trailer informa 3 registros no lote"},
        {"retorno-cobranca.ret", teste::Cnab240Extrato(237, detalhes, "T", "01"),
         "Extrato inválido: linha 2: o lote é de um arquivo de retorno de cobrança ou de pagamentos"},
        {"retorno-pagamentos.ret", teste::Cnab240Extrato(237, detalhes, "C", "20"),
         "Extrato inválido: linha 2: o lote é de um arquivo de retorno de cobrança ou de pagamentos"},
        {"fora-do-exercicio.ret", foraDoExercicio, kExercicio},
        {"duas-contas.ret", duasContas,
         "Extrato inválido: linha 2: o lote é da agência 01234 conta 000000098765, e o header de arquivo da "
         "agência 01234 conta 000000012345: o arquivo traz mais de uma conta bancária"},
        {"aninhado.ofx", OfxDoBanco(ofxTrn("20260205", "A") + ofxTrn("20260206", "<MEMO>PIX")),
         "Extrato inválido: linha 32: marca <MEMO> aberta dentro de outra <MEMO>."},
        {"fora-do-exercicio.ofx", OfxDoBanco(ofxTrn("20260205", "A") + ofxTrn("20270102", "B")), kExercicio},
    };
    // Lines are not deleted between cases, so the count of zero also holds for the cases before: a
    // file that had stored something would make the later ones fail as well.
    for (const auto& [nome, conteudo, esperado] : casos) {
        const auto recusa = Recusa(Arquivo(nome, conteudo));
        EXPECT_EQ(recusa.rfind(esperado, 0), 0u) << nome << ": " << recusa;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0) << nome;
    }
}

} // namespace
} // namespace vorn
