// A typed transaction found on an entry screen, fetching it when the loaded rows do not hold it.

#include "framework/accounting/LocalizarTransacao.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The key pairs company with entry, so the same CHAVELCTOCTB may appear in two companies. TRANSCTB
// is neither unique nor required, which lets several entries share one transaction.
TabelaDef TabelaTransacoes() {
    return {.nome = "TESTELCTOTRANSACAO",
            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint, .notNull = true},
                        {.nome = "TRANSCTB", .tipo = TipoColuna::Bigint}},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"}};
}

TnFieldDefinicao Inteiro(TipoCampo tipo) {
    return TnFieldDefinicao{.tipo = tipo, .tamanho = 10};
}

// The alias T must match the prefix in the conditions the tests pass, such as T.TRANSCTB = :pT.
// The ORDER BY decides which entry of a transaction comes first.
const DeclaracaoTela kDeclTransacoes{
    .tabela = "TESTELCTOTRANSACAO",
    .sql = "SELECT T.CODIGOEMPRESA, T.CHAVELCTOCTB, T.TRANSCTB FROM TESTELCTOTRANSACAO T /*SELECAO*/ "
           "ORDER BY T.CHAVELCTOCTB",
    .alias = "T",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .definicao = Inteiro(TipoCampo::Smallint)},
               {.nome = "CHAVELCTOCTB", .definicao = Inteiro(TipoCampo::Largeint)},
               {.nome = "TRANSCTB", .definicao = Inteiro(TipoCampo::Largeint)}},
};

class TTesteDMTransacoes : public TnDMClientDataSet {
public:
    explicit TTesteDMTransacoes(Sessao& s) : TnDMClientDataSet(s, kDeclTransacoes) {}
};
// The fixture creates the data module by this same string, so the two names must change together.
static const RegistrarClasse<TTesteDMTransacoes> regTransacoes{"TTesteDMTransacoes", "TnDMClientDataSet"};

class LocalizarTransacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to exist before the inserts. Entry 4 goes in ahead of entry 3, so
        // insertion order alone cannot give the expected first row.
        GarantirEsquema(con, {TabelaTransacoes()});
        // Transaction 7 of company 1 holds entries 3 and 4; company 2 has a transaction 7 too.
        for (const auto& [empresa, chave, transacao] :
             std::vector<std::tuple<int, int, int>>{{1, 1, 5}, {1, 2, 5}, {1, 4, 7}, {1, 3, 7}, {2, 1, 7}})
            ExecutarSQLDireto(con,
                              "insert into TESTELCTOTRANSACAO (CODIGOEMPRESA, CHAVELCTOCTB, TRANSCTB) "
                              "values (:pE, :pC, :pT)",
                              {empresa, chave, transacao});
    }

    std::int64_t Chave() { return dm.CDS().FieldByName("CHAVELCTOCTB").AsInt64(); }
    std::int64_t Empresa() { return dm.CDS().FieldByName("CODIGOEMPRESA").AsInt64(); }

    // Initialised in declaration order: the database gives the session its connection, and the
    // scope stands before dm is created. SetUp runs later still, so the table appears after dm,
    // and each test opens or fetches only then.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    TTesteDMTransacoes& dm = CriarDMComo<TTesteDMTransacoes>("TTesteDMTransacoes");
};

TEST_F(LocalizarTransacaoTest, PosicionaNaPrimeiraLinhaDaTransacao) {
    dm.Abrir();
    ASSERT_TRUE(LocalizarTransacaoDM(1, 7, dm));
    EXPECT_EQ(Empresa(), 1);
    EXPECT_EQ(Chave(), 3);
    ASSERT_TRUE(LocalizarTransacaoDM(2, 7, dm));
    EXPECT_EQ(Empresa(), 2);
    // Transaction 8 exists in neither company.
    EXPECT_FALSE(LocalizarTransacaoDM(1, 8, dm));
}

TEST_F(LocalizarTransacaoTest, BuscaComOFiltroQuandoAsLinhasCarregadasNaoATem) {
    // Loads entries 1 and 2 only, leaving transaction 7 in the table but outside the loaded rows.
    dm.FetchRegistros("T.TRANSCTB = :pT", {}, {5});
    ASSERT_EQ(dm.CDS().RecordCount(), 2);
    // Without a condition to fetch with, the loaded rows decide.
    EXPECT_FALSE(LocalizarTransacaoDM(1, 7, dm));

    const std::string filtro = "T.CODIGOEMPRESA = :pE and T.TRANSCTB = :pT";
    ASSERT_TRUE(LocalizarTransacaoDM(1, 7, dm, filtro, {1, 7}));
    EXPECT_EQ(Chave(), 3);
    // Entries 3 and 4 replaced the two loaded rows; had they been added, the count would be 4.
    EXPECT_EQ(dm.CDS().RecordCount(), 2);
    EXPECT_FALSE(LocalizarTransacaoDM(1, 9, dm, filtro, {1, 9}));
}

TEST_F(LocalizarTransacaoTest, UmaEdicaoPendenteEhCancelada) {
    dm.Abrir();
    dm.CDS().First();
    dm.CDS().Edit();
    dm.CDS().FieldByName("TRANSCTB").SetValue(Variant(99));
    ASSERT_TRUE(LocalizarTransacaoDM(1, 7, dm));
    EXPECT_EQ(dm.CDS().State(), EstadoDataSet::Browse);
    EXPECT_EQ(dm.CDS().ChangeCount(), 0);
    // The typed 99 went with the cancelled edit, so no row holds it.
    EXPECT_FALSE(LocalizarTransacaoDM(1, 99, dm));
}

} // namespace
} // namespace fw
