// A bulk apply of entries whose keys lie in an open bulk write of the stored balances, written with the
// triggers off (SQLite), leaves the stored balances the per-row path leaves; a row outside the range keeps
// its triggers. Only where every insert trigger of the entries leaves such rows alone may they go so.

#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;

const char* const kTabelasLotesGravacaoTeste[] = {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMENSALHIST",
                                                  "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL"};

using LctoLotesGravacaoTeste = fw::teste::LctoSaldoCtbTeste;

class LotesSaldoCtbGravacaoTest : public ::testing::Test {
protected:
    LotesSaldoCtbGravacaoTest() {
        using fw::TipoCampo;
        for (const auto& [nome, tipo] :
             std::vector<std::pair<const char*, TipoCampo>>{{"CODIGOEMPRESA", TipoCampo::Smallint},
                                                            {"CHAVELCTOCTB", TipoCampo::Largeint},
                                                            {"CODIGOESTAB", TipoCampo::Smallint},
                                                            {"DATALCTOCTB", TipoCampo::Date},
                                                            {"CONTACTBDEB", TipoCampo::Largeint},
                                                            {"CONTACTBCRED", TipoCampo::Largeint},
                                                            {"CODIGOHISTCTB", TipoCampo::Integer},
                                                            {"CODIGOMOEDA", TipoCampo::Smallint}})
            ds.AddField(nome, tipo);
        ds.AddField("TIPOLANCAMENTO", TipoCampo::String, 2);
        ds.AddField("VALORLCTOCTB", TipoCampo::FMTBcd, 18, 2);
        ds.AddField("VALORLCTOMOEDA", TipoCampo::FMTBcd, 18, 2);
        ds.Abrir(*con,
                 "SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                 "CODIGOHISTCTB, CODIGOMOEDA, TIPOLANCAMENTO, VALORLCTOCTB, VALORLCTOMOEDA FROM LCTOCTB "
                 "WHERE 1 = 0");
    }

    void Postar(int empresa, LctoLotesGravacaoTeste l) {
        l.empresa = empresa;
        ds.Append();
        for (const auto& [coluna, valor] : fw::teste::ColunasLctoSaldoCtbTeste(l))
            ds.FieldByName(coluna).SetValue(valor);
        ds.Post();
    }

    // Every row of a stored table of the company, without it; the monthly and per-history ones regrouped
    // first, as their readers have them.
    std::vector<std::string> Estado(const std::string& tabela, int empresa) {
        GarantirSaldosCtbMarcados(*con);
        return fw::teste::LinhasSaldoCtbTeste(*con, tabela, empresa);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    fw::TnClientDataSet ds;
    fw::TnDataSetProvider provider{*con, "LCTOCTB", {"CODIGOEMPRESA", "CHAVELCTOCTB"}};
};

// Company 1's entries go a row at a time with their triggers; company 2's the same entries through a bulk
// apply with a bulk write open over keys 11 to 17, those rows with the triggers off and key 18 with them.
TEST_F(LotesSaldoCtbGravacaoTest, SemGatilhosDeixaOsSaldosDoCaminhoPorLinha) {
    const Data d1{2024, 3, 5}, d2{2024, 3, 20};
    const std::vector<LctoLotesGravacaoTeste> lctos{
        {.chave = 11, .data = d1, .deb = 20, .cred = 10, .hist = 7, .valor = "40"},
        {.chave = 12, .data = d1, .deb = 10, .cred = 20, .hist = 8, .valor = "0.35"},
        {.chave = 13, .estab = 2, .data = d2, .cred = 10, .tipo = "LF", .valor = "5"},
        {.chave = 14, .data = d2, .deb = 30, .cred = 10, .moeda = 2, .valor = "8", .valorMoeda = "2.25"},
        {.chave = 15, .data = d2, .deb = 30, .moeda = 3, .valor = "1", .valorMoeda = "0"},
        {.chave = 16, .deb = 10, .valor = "9"},
        {.chave = 17, .data = d1, .deb = 10, .valor = "0"},
        // Outside the bulk write's range.
        {.chave = 18,
         .data = d2,
         .deb = 20,
         .cred = 30,
         .hist = 7,
         .moeda = 2,
         .valor = "3",
         .valorMoeda = "1"},
    };
    {
        fw::Transacao t(*con);
        for (const auto& l : lctos)
            Postar(1, l);
        provider.ApplyUpdates(ds);
        t.Confirmar();
    }
    {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 2, 11, 17);
        provider.SetGravacaoEmLote(true);
        std::vector<std::int64_t> semGatilhos;
        provider.InsercaoSemGatilhos = [&](const fw::Alteracao& a) {
            const auto chave = provider.PegarValorDelta(a, "CHAVELCTOCTB", false).AsInt64();
            const bool dentro = chave >= lote.PrimeiraChave() && chave <= lote.UltimaChave();
            if (dentro) semGatilhos.push_back(chave);
            return dentro;
        };
        for (const auto& l : lctos)
            Postar(2, l);
        const auto r = provider.Aplicar(ds, 0, fw::FaseAplicacao::Todas, fw::TransacaoAplicacao::DoChamador);
        EXPECT_EQ(r.aplicados.size(), lctos.size());
        if (con->GetDialeto() == fw::Dialeto::SQLite)
            EXPECT_EQ(semGatilhos, (std::vector<std::int64_t>{11, 12, 13, 14, 15, 16, 17}));
        provider.SetGravacaoEmLote(false);
        lote.Concluir();
        t.Confirmar();
    }
    for (const char* tabela : kTabelasLotesGravacaoTeste) {
        SCOPED_TRACE(tabela);
        const auto porLinha = Estado(tabela, 1);
        EXPECT_FALSE(porLinha.empty());
        EXPECT_EQ(Estado(tabela, 2), porLinha);
    }
    EXPECT_EQ(
        con->ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 2")->Valor(0, 0).AsInt64(), 8);
}

// The entries' own insert triggers all leave an open bulk write's rows alone; an insert trigger without that
// condition keeps the triggers on, one on another event does not.
TEST_F(LotesSaldoCtbGravacaoTest, SoGatilhosQueDeixamOLoteDispensamOsGatilhos) {
    if (con->GetDialeto() != fw::Dialeto::SQLite) {
        EXPECT_FALSE(InsercoesDeixamOLoteSaldoCtb(*con));
        return;
    }
    EXPECT_TRUE(InsercoesDeixamOLoteSaldoCtb(*con));
    con->ExecuteDirect(
        "CREATE TRIGGER TG_TESTE_LCTOCTB_UPD AFTER UPDATE OF COMPLHIST ON LCTOCTB BEGIN SELECT 1; "
        "END");
    EXPECT_TRUE(InsercoesDeixamOLoteSaldoCtb(*con));
    struct Caso {
        const char* quando;
        bool dispensa;
    };
    const std::string fora = "NOT " + NoLoteAbertoSaldoCtb("NEW");
    for (const auto& [quando, dispensa] :
         {Caso{"", false}, Caso{"WHEN NEW.COMPLHIST = 'X'", false},
          Caso{"WHEN NEW.COMPLHIST = 'X' AND {}", true}, Caso{"WHEN NEW.COMPLHIST = 'X' OR {}", false},
          Caso{"WHEN ({}) OR NEW.COMPLHIST = 'X'", false}}) {
        SCOPED_TRACE(quando);
        con->ExecuteDirect(
            fmt::format("CREATE TEMP TRIGGER TG_TESTE_LCTOCTB_INS BEFORE INSERT ON LCTOCTB {} BEGIN "
                        "SELECT 1; END",
                        fmt::format(fmt::runtime(quando), fora)));
        EXPECT_EQ(InsercoesDeixamOLoteSaldoCtb(*con), dispensa);
        con->ExecuteDirect("DROP TRIGGER TG_TESTE_LCTOCTB_INS");
    }
}

} // namespace
} // namespace vorn
