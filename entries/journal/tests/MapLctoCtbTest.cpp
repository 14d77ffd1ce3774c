// The entry record read from and written to rows of LCTOCTB over a real database: every column with its
// exact type, null columns, and datasets that lack fields or compute them.

#include "entries/journal/VornLctoCtbMap_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// The test that opens this query relies on its order by company and key: key 7 is read before key
// 3000000001, whichever was inserted first. Only stored columns are named, so VALORDEBITO has no
// field in the dataset it opens.
constexpr const char* kSqlMapLctoCtb =
    "Select t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.CODIGOLCTOPROG,t_t.CODIGOESTAB,t_t.CODIGOLOTECTB,"
    "t_t.DATALCTOCTB,t_t.TIPOLANCAMENTO,t_t.NUMERODCTO,t_t.CODIGOORIGLCTOCTB,t_t.CONTACTBDEB,t_t."
    "CONTACTBCRED,"
    "t_t.CODIGOHISTCTB,t_t.COMPLHIST,t_t.COTACAOMOEDA,t_t.VALORLCTOMOEDA,t_t.VALORLCTOCTB,t_t.LCTOCONCILDEB,"
    "t_t.LCTOCONCILCRED,t_t.CODIGOUSUARIO,t_t.DATAHORALCTOCTB,t_t.CHAVEORIGEM,t_t.ORIGEMDADO,t_t.TRANSCTB,"
    "t_t.CODIGOESTABORI, t_t.IDKAF, t_t.DESCRCONTACTBDEB, t_t.DESCRCONTACTBCRED from LCTOCTB t_t "
    "where t_t.CODIGOEMPRESA = :pEmpresa ORDER BY t_t.CodigoEmpresa,t_t.ChaveLctoCtb";

// A typed entry with every stored column filled; the account codes do not fit in 32 bits.
TnMapLctoCtb EntradaCompleta() {
    TnMapLctoCtb m;
    m.CODIGOEMPRESA = 1;
    // Larger than 2147483647, the top of a signed 32-bit integer, so a key narrowed anywhere on
    // the way to the table or back would compare unequal.
    m.CHAVELCTOCTB = 3000000001;
    m.CODIGOLCTOPROG = 4;
    m.CODIGOESTAB = 2;
    m.CODIGOLOTECTB = 77;
    m.DATALCTOCTB = fw::Data(2026, 2, 28);
    m.TIPOLANCAMENTO = "LS";
    m.NUMERODCTO = "NF-123";
    m.CODIGOORIGLCTOCTB = "IP";
    m.CONTACTBDEB = 12345678901;
    m.CONTACTBCRED = 98765432109;
    m.CODIGOHISTCTB = 15;
    m.COMPLHIST = "Pagamento à vista";
    // Eight decimal places: a rate rounded to fewer, when written or read, would no longer equal
    // this one.
    m.COTACAOMOEDA = Decimal::Parse("5.12345678");
    m.VALORLCTOMOEDA = Decimal::Parse("100.25");
    m.VALORLCTOCTB = Decimal::Parse("9876543210.99");
    m.LCTOCONCILDEB = "0";
    m.LCTOCONCILCRED = "1";
    m.CODIGOUSUARIO = 9;
    m.DATAHORALCTOCTB = fw::DataHora(fw::Data(2026, 3, 1), 13, 45, 10);
    m.CHAVEORIGEM = "FI;123";
    m.ORIGEMDADO = 8;
    m.TRANSCTB = 5000000000;
    m.CODIGOESTABORI = 3;
    m.IDKAF = 444;
    m.DESCRCONTACTBDEB = "Caixa";
    m.DESCRCONTACTBCRED = "Fornecedores";
    return m;
}

// Gives each test a database with the schema already in place and an open session on it. Rows get
// in through Inserir, then a dataset opened on con hands them to the record under test.
class MapLctoCtbTest : public ::testing::Test {
protected:
    // Plain SQL is used instead of Gravar, so that Ler is checked against a row the mapping did
    // not write itself. Values bind by position: a new column needs its name, its :aN marker and
    // its value at the same place in the three lists.
    void Inserir(const TnMapLctoCtb& m) {
        const auto opc = [](const auto& v) { return v ? Variant(*v) : Variant(); };
        // std::int64_t is long on some platforms and long long on others; the cast hands Variant
        // one type on both.
        const auto opcInt = [](const std::optional<std::int64_t>& v) {
            return v ? Variant(static_cast<long long>(*v)) : Variant();
        };
        // The record's text fields are plain strings and cannot say null, so an empty one is
        // stored as NULL. Reading it back must give the empty string again.
        const auto txt = [](const std::string& v) { return v.empty() ? Variant() : Variant(v); };
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOLCTOPROG, CODIGOESTAB, CODIGOLOTECTB, "
            "DATALCTOCTB, TIPOLANCAMENTO, NUMERODCTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, "
            "CODIGOHISTCTB, COMPLHIST, COTACAOMOEDA, VALORLCTOMOEDA, VALORLCTOCTB, LCTOCONCILDEB, "
            "LCTOCONCILCRED, CODIGOUSUARIO, DATAHORALCTOCTB, CHAVEORIGEM, ORIGEMDADO, TRANSCTB, "
            "CODIGOESTABORI, "
            "IDKAF, DESCRCONTACTBDEB, DESCRCONTACTBCRED) VALUES (:a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8, "
            ":a9, "
            ":a10, :a11, :a12, :a13, :a14, :a15, :a16, :a17, :a18, :a19, :a20, :a21, :a22, :a23, :a24, :a25, "
            ":a26, :a27)",
            {Variant(static_cast<long long>(m.CODIGOEMPRESA)),
             Variant(static_cast<long long>(m.CHAVELCTOCTB)),
             opcInt(m.CODIGOLCTOPROG),
             opcInt(m.CODIGOESTAB),
             opcInt(m.CODIGOLOTECTB),
             opc(m.DATALCTOCTB),
             txt(m.TIPOLANCAMENTO),
             txt(m.NUMERODCTO),
             txt(m.CODIGOORIGLCTOCTB),
             opcInt(m.CONTACTBDEB),
             opcInt(m.CONTACTBCRED),
             opcInt(m.CODIGOHISTCTB),
             txt(m.COMPLHIST),
             opc(m.COTACAOMOEDA),
             opc(m.VALORLCTOMOEDA),
             opc(m.VALORLCTOCTB),
             txt(m.LCTOCONCILDEB),
             txt(m.LCTOCONCILCRED),
             opcInt(m.CODIGOUSUARIO),
             opc(m.DATAHORALCTOCTB),
             txt(m.CHAVEORIGEM),
             opcInt(m.ORIGEMDADO),
             opcInt(m.TRANSCTB),
             opcInt(m.CODIGOESTABORI),
             opcInt(m.IDKAF),
             txt(m.DESCRCONTACTBDEB),
             txt(m.DESCRCONTACTBCRED)});
    }

    // Declaration order is construction order: the session needs the database's connection, the
    // scope needs the session, and con refers into the session. Destruction runs backwards, so the
    // database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// A stored entry reads back exactly, a bare one with its empty values; written into a new row of the same
// dataset, each reads again as it was.
TEST_F(MapLctoCtbTest, LeEGravaCadaColuna) {
    TnMapLctoCtb apenasChave;
    apenasChave.CODIGOEMPRESA = 1;
    apenasChave.CHAVELCTOCTB = 7;
    const TnMapLctoCtb casos[] = {EntradaCompleta(), apenasChave};
    for (const auto& m : casos)
        Inserir(m);

    fw::TnClientDataSet ds;
    // The bare entry was inserted second but has the lower key, so it is the first row and the
    // complete one follows.
    ds.Abrir(con, kSqlMapLctoCtb, {Variant(1)});
    ds.First();
    EXPECT_EQ(TnMapLctoCtb::Ler(ds), apenasChave);
    ds.Next();
    EXPECT_EQ(TnMapLctoCtb::Ler(ds), EntradaCompleta());

    // Each entry is copied, because its key changes: 3000000001 becomes 3000000101 and 7 becomes
    // 107, which keeps the new rows apart from the two loaded ones. After Post the new row is
    // still current, so Ler reads what Gravar has just written.
    for (auto m : casos) {
        SCOPED_TRACE(m.CHAVELCTOCTB);
        m.CHAVELCTOCTB += 100;
        ds.Append();
        m.Gravar(ds);
        ds.Post();
        EXPECT_EQ(TnMapLctoCtb::Ler(ds), m);
    }
    // The current row is still the copy of the bare entry. Ler gives an empty string for a null
    // text, so the comparison above cannot tell the two apart; this one shows that Gravar left the
    // column null.
    EXPECT_TRUE(ds.FieldByName("COMPLHIST").IsNull());
}

// A dataset with fewer fields fills only those; a calculated field is read but never written.
TEST_F(MapLctoCtbTest, DataSetComOutrosCampos) {
    fw::TnClientDataSet ds;
    ds.AddField("CODIGOEMPRESA", fw::TipoCampo::Smallint);
    ds.AddField("CHAVELCTOCTB", fw::TipoCampo::Integer);
    ds.AddField("VALORLCTOCTB", fw::TipoCampo::FMTBcd, 18, 2);
    ds.AddCalcField("VALORDEBITO", fw::TipoCampo::String, 30);
    ds.CreateDataSet();

    auto m = EntradaCompleta();
    // The key field here is an Integer, and the complete entry's 3000000001 is beyond a signed
    // 32-bit value, so a small key takes its place.
    m.CHAVELCTOCTB = 5;
    m.VALORDEBITO = "R$ 10,00";
    ds.Append();
    m.Gravar(ds);
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("VALORDEBITO").IsNull());

    // Starts from an empty record: the columns that m had filled but the dataset lacks must come
    // back with their defaults, and so must VALORDEBITO, which Gravar skipped.
    TnMapLctoCtb esperado;
    esperado.CODIGOEMPRESA = 1;
    esperado.CHAVELCTOCTB = 5;
    esperado.VALORLCTOCTB = m.VALORLCTOCTB;
    EXPECT_EQ(TnMapLctoCtb::Ler(ds), esperado);
}

} // namespace
} // namespace vorn
