// The apportionment engine and the writer of its entries on a real database: the shares and the rounding
// rest, rows that leave part of the entry, the accounts and origins each share takes; groups written in a
// savepoint each, a failing one leaving nothing. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "core/rural_cash_book/VornRateioLancamento_U.h"
#include "core/rural_cash_book/tests/BaseRateioLCDPRTeste.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Erros.h"
#include "tests/support/SaldosCtbTeste.h"

#include <span>
#include <string>
#include <vector>

namespace vorn {
namespace {

class RateioLancamentoLCDPRTest : public teste::BaseRateioLCDPRTeste {
protected:
    TLctoCtbParam Param(int operacao, const char* valor, std::int64_t chave = 1) {
        return {.CodigoEmpresa = 1,
                .CodigoEstab = 1,
                .Sequencia = chave,
                .Data = fw::Data::Parse("2026-03-10"),
                .Operacao = operacao,
                .Valor = fw::Decimal::Parse(valor),
                .CodigoHistorico = 1};
    }
    static std::vector<std::string> Textos(const std::vector<fw::Decimal>& v) {
        std::vector<std::string> t;
        for (const auto& d : v)
            t.push_back(d.Rescale(2).ToString());
        return t;
    }
};

TEST_F(RateioLancamentoLCDPRTest, PartesEResto) {
    struct Linha {
        const char* percentual;
        std::vector<const char*> contrapartes;
    };
    struct Caso {
        const char* nome;
        const char* valor;
        std::vector<Linha> linhas;
        std::vector<std::string> partesLinhas;
        std::vector<std::string> partes;
        const char* aviso; // part of the warning, or empty
    };
    const std::vector<Caso> casos{
        {"três de 33,33",
         "100.00",
         {{"100", {"33.33", "33.33", "33.33"}}},
         {"100.00"},
         {"33.34", "33.33", "33.33"},
         ""},
        {"33,33 33,33 33,34",
         "1000.00",
         {{"100", {"33.33", "33.33", "33.34"}}},
         {"1000.00"},
         {"333.30", "333.30", "333.40"},
         ""},
        {"60 e 60", "100.00", {{"100", {"60", "60"}}}, {"100.00"}, {"40.00", "60.00"}, ""},
        {"todos 0 %", "100.00", {{"100", {"0", "0"}}}, {"100.00"}, {"0.00", "0.00"}, ""},
        // Each row's share rounded on its own would make 0,06 of 0,05: the rest goes to the largest row.
        {"0,05 em 70 e 30",
         "0.05",
         {{"70", {"100"}}, {"30", {"100"}}},
         {"0.03", "0.02"},
         {"0.03", "0.02"},
         ""},
        {"0,05 em 70 e 30 com duas contrapartes",
         "0.05",
         {{"70", {"50", "50"}}, {"30", {"100"}}},
         {"0.03", "0.02"},
         {"0.01", "0.02", "0.02"},
         ""},
        {"50 e 30 deixam 20",
         "100.00",
         {{"50", {"100"}}, {"30", {"100"}}},
         {"50.00", "30.00"},
         {"50.00", "30.00"},
         "20,00"},
    };
    int operacao = 0;
    for (const auto& c : casos) {
        ++operacao;
        Operacao(operacao, 1);
        int contrato = 0;
        for (const auto& l : c.linhas) {
            ++contrato;
            const int seqContrato = operacao * 10 + contrato;
            Contrato(10, seqContrato);
            Rateio(operacao, 10, seqContrato, l.percentual);
            int seq = 0;
            for (const auto* p : l.contrapartes) {
                ++seq;
                Contraparte(10, seqContrato, seq, seq, 1, p);
            }
        }
    }
    TVornRateioLancamento motor(con);
    operacao = 0;
    for (const auto& c : casos) {
        ++operacao;
        motor.Limpar();
        motor.LstLctoCtbParam().push_back(Param(operacao, c.valor));
        motor.ProcessarLancamento();
        ASSERT_EQ(motor.LstLancamento().size(), 1u) << c.nome;
        std::vector<fw::Decimal> linhas, partes;
        for (const auto& op : motor.LstLancamento()[0].LstRateioOperacao) {
            linhas.push_back(op.Valor);
            for (const auto& e : op.LstRateioExploracao)
                partes.push_back(e.Valor);
        }
        EXPECT_EQ(Textos(linhas), c.partesLinhas) << c.nome;
        EXPECT_EQ(Textos(partes), c.partes) << c.nome;
        if (*c.aviso) {
            ASSERT_EQ(motor.Avisos().size(), 1u) << c.nome;
            EXPECT_NE(motor.Avisos()[0].find(c.aviso), std::string::npos) << motor.Avisos()[0];
            EXPECT_NE(motor.Avisos()[0].find("Operação " + std::to_string(operacao)), std::string::npos)
                << motor.Avisos()[0];
        } else {
            EXPECT_TRUE(motor.Avisos().empty()) << c.nome;
        }
    }
    // An operation that is not registered gives nothing for its entry.
    motor.Limpar();
    motor.LstLctoCtbParam().push_back(Param(99, "10.00"));
    motor.ProcessarLancamento();
    EXPECT_TRUE(motor.LstLancamento().empty());
}

// The accounts and the origin of each share: the company's relation wins over the standard one; an expense
// takes its origin from the credit account, anything else from the debit account.
TEST_F(RateioLancamentoLCDPRTest, ContasEOrigens) {
    Operacao(1, 1); // revenue
    Operacao(2, 2); // expense
    Contrato(10, 1);
    Contraparte(10, 1, 1, 1, 1, "50");
    Contraparte(10, 1, 2, 2, 2, "50");
    for (int op : {1, 2})
        Rateio(op, 10, 1, "100");
    RelacPadrao(1, 10, 30);
    RelacPadrao(2, 40, 10);
    // Company 2 has its own relation of the revenue: the bank instead of the cash.
    RelacEspec(2, 1, 20, 30);
    RelacConta(1, 10, 1);
    RelacConta(2, 10, 1);
    RelacConta(2, 20, 0, fw::Variant(100));
    TVornRateioLancamento motor(con);
    motor.LstLctoCtbParam() = {Param(1, "200.00", 1), Param(2, "80.00", 2)};
    motor.ProcessarLancamento();
    ASSERT_EQ(motor.LstLancamento().size(), 2u);
    struct Esperado {
        std::int64_t debito, credito;
        const char* origem;
        std::int64_t banco;
    };
    const std::vector<std::vector<Esperado>> esperados{
        {{10, 30, "000", 0}, {20, 30, "111", 100}},
        {{40, 10, "000", 0}, {40, 10, "000", 0}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& partes = motor.LstLancamento()[i].LstRateioOperacao.at(0).LstRateioExploracao;
        ASSERT_EQ(partes.size(), 2u);
        for (std::size_t j = 0; j < 2; ++j) {
            EXPECT_EQ(partes[j].ContaDebito, esperados[i][j].debito) << i << j;
            EXPECT_EQ(partes[j].ContaCredito, esperados[i][j].credito) << i << j;
            EXPECT_EQ(partes[j].OrigemRecurso, esperados[i][j].origem) << i << j;
            EXPECT_EQ(partes[j].ContaBancaria, esperados[i][j].banco) << i << j;
        }
    }
    EXPECT_EQ(motor.LstLancamento()[0].LstRateioOperacao[0].LstRateioExploracao[1].DescrContaDebito, "Banco");
}

// A register that cannot be read fails the run and names it; nothing is computed.
TEST_F(RateioLancamentoLCDPRTest, CadastroIlegivelFalhaORun) {
    Operacao(1, 1);
    Exec("DROP TABLE RELACCONTALCDPR");
    TVornRateioLancamento motor(con);
    motor.LstLctoCtbParam().push_back(Param(1, "10.00"));
    try {
        motor.ProcessarLancamento();
        FAIL() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Não foi possível ler o cadastro \"Relacionamento Contas LCDPR\". O rateio não foi gerado.");
    }
    EXPECT_TRUE(motor.LstLancamento().empty());
}

class GravacaoRateioLCDPRTest : public teste::BaseRateioLCDPRTeste {
protected:
    // The details of source `chave` that have their relation row, as entries and as Q100 rows.
    void EsperarDetalhesLigados(const fw::Valores& chave, std::int64_t esperado, int k) {
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB L JOIN LCTOCTBRELACLCDPR R ON R.CODIGOEMPRESADET = "
                         "L.CODIGOEMPRESA AND R.CHAVELCTOCTBDET = L.CHAVELCTOCTB WHERE R.CHAVELCTOCTB = :k",
                         chave),
                  esperado)
            << k;
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTBQ100 Q JOIN LCTOCTBRELACLCDPR R ON R.CODIGOEMPRESADET = "
                   "Q.CODIGOEMPRESA AND R.CHAVELCTOCTBDET = Q.CHAVELCTOCTB WHERE R.CHAVELCTOCTB = :k",
                   chave),
            esperado)
            << k;
    }
    GrupoLctoLCDPR Grupo(std::int64_t chave, std::vector<DetalheLctoLCDPR> detalhes) {
        return {.empresa = 1,
                .estab = 1,
                .chave = chave,
                .data = fw::Data::Parse("2026-03-10"),
                .historico = fw::Variant(1),
                .operacao = 1,
                .detalhes = std::move(detalhes)};
    }
    static DetalheLctoLCDPR Detalhe(int empresa, const char* valor, int tipo = 1, std::int64_t pessoa = 1) {
        DetalheLctoLCDPR d{.empresa = empresa,
                           .estab = empresa,
                           .contaDebito = 10,
                           .contaCredito = 30,
                           .valor = fw::Decimal::Parse(valor),
                           .origem = "CB"};
        if (TVornRateioLancamento::DeveGerarQ100(tipo))
            d.q100 = TRecDadosLctoCtbQ100{.CodigoImovel = 10,
                                          .OrigemRecurso = "000",
                                          .TipoDocumento = 1,
                                          .TipoLancamento = tipo,
                                          .CodigoPessoa = pessoa};
        return d;
    }
    void ConferirSaldos() {
        GarantirSaldoCtbMensal(con, 1);
        GarantirSaldoCtbMensal(con, 2);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
    static std::vector<const GrupoLctoLCDPR*> Ponteiros(const std::vector<GrupoLctoLCDPR>& gs) {
        std::vector<const GrupoLctoLCDPR*> v;
        for (const auto& g : gs)
            v.push_back(&g);
        return v;
    }
};

// Five sources in one transaction; the third fails after its first detail was written: the other four keep
// all their rows, the third none, and the stored balances equal their rebuild.
TEST_F(GravacaoRateioLCDPRTest, FalhaNaTerceiraDeCincoOrigens) {
    for (int k = 1; k <= 5; ++k)
        Lancamento(90000 + k, "2026-03-10", 10, 30, "100.00");
    std::vector<std::string> falhas;
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(sessao, "LCDPRTeste");
        for (int k = 1; k <= 5; ++k) {
            // The third's second Q100 record has no participant, which the table refuses.
            auto grupo = Grupo(90000 + k, {Detalhe(1, "60.00"), Detalhe(2, "40.00", 1, k == 3 ? 0 : 2)});
            try {
                gravacao.Gravar(grupo);
            } catch (const std::exception&) {
                falhas.push_back(std::to_string(90000 + k));
            }
        }
        transacao.Confirmar();
    }
    EXPECT_EQ(falhas, std::vector<std::string>{"90003"});
    for (int k = 1; k <= 5; ++k) {
        const fw::Valores chave{90000 + k};
        const std::int64_t esperado = k == 3 ? 0 : 2;
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :k",
                   chave),
            esperado)
            << k;
        EsperarDetalhesLigados(chave, esperado, k);
    }
    // Only the sources and the eight details: nothing of the third is left without its relation.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 5 + 8);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 2"), 4);
    ConferirSaldos();
}

// Keys come from the company's sequence; type 4 writes no Q100; an empty participant is stored null; the
// details of another company are deleted by company and key, with their Q100 and relation rows.
TEST_F(GravacaoRateioLCDPRTest, ChavesTipo4ParticipanteEExclusao) {
    Lancamento(90001, "2026-03-10", 10, 30, "100.00");
    fw::Transacao transacao(con);
    GravacaoRateioLCDPR gravacao(sessao, "LCDPRTeste");
    const auto r =
        gravacao.Gravar(Grupo(90001, {Detalhe(1, "50.00"), Detalhe(2, "30.00", 4), Detalhe(2, "20.00")}));
    ASSERT_EQ(r.detalhes.size(), 3u);
    EXPECT_NE(r.detalhes[0].second, 90002); // never "last key + 1"
    EXPECT_LT(r.detalhes[1].second, r.detalhes[2].second);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 2);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOPESSOA IS NULL AND CODIGOOPERACAOLCDPR "
               "= 1"),
        3);
    EXPECT_EQ(gravacao.ExcluirDetalhes(1, 90001), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 0);
    transacao.Confirmar();
    ConferirSaldos();
}

// Keys drawn ahead, three per company for five sources of one detail in each: they are handed out in order,
// the failing third's go to the fourth (no gap, none given twice), and the fifth, past the reserve, draws
// its own from the sequence.
TEST_F(GravacaoRateioLCDPRTest, ChavesReservadasNuncaSeRepetem) {
    for (int k = 1; k <= 5; ++k)
        Lancamento(90000 + k, "2026-03-10", 10, 30, "100.00");
    std::vector<ResultadoGrupoLCDPR> gravados;
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(sessao, "LCDPRTeste");
        gravacao.ReservarChaves({{1, 3}, {2, 3}});
        for (int k = 1; k <= 5; ++k) {
            auto grupo = Grupo(90000 + k, {Detalhe(1, "60.00"), Detalhe(2, "40.00", 1, k == 3 ? 0 : 2)});
            try {
                gravados.push_back(gravacao.Gravar(grupo));
            } catch (const std::exception&) {
                EXPECT_EQ(k, 3);
            }
        }
        transacao.Confirmar();
    }
    ASSERT_EQ(gravados.size(), 4u);
    for (const int empresa : {1, 2}) {
        const std::size_t i = empresa - 1;
        const auto primeira = gravados[0].detalhes[i].second;
        const std::vector<std::int64_t> chaves{gravados[1].detalhes[i].second, gravados[2].detalhes[i].second,
                                               gravados[3].detalhes[i].second};
        EXPECT_EQ(chaves, (std::vector<std::int64_t>{primeira + 1, primeira + 2, primeira + 3})) << empresa;
        EXPECT_EQ(ProximaChaveLctoCtb(con, empresa), primeira + 4) << empresa;
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 5 + 8);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 8);
    ConferirSaldos();
}

// Sources written together in one savepoint: a failure in the middle (the third of five) undoes all of
// them and hands their reserved keys back, so that writing them one by one gives the keys in order with the
// failing source's going to the next; a chunk without failure keeps every row of each source.
TEST_F(GravacaoRateioLCDPRTest, JuntasUmaFalhaNoMeioDesfazTodasEDevolveAsChaves) {
    for (int k = 1; k <= 7; ++k)
        Lancamento(90000 + k, "2026-03-10", 10, 30, "100.00");
    std::vector<GrupoLctoLCDPR> grupos;
    for (int k = 1; k <= 5; ++k)
        grupos.push_back(Grupo(90000 + k, {Detalhe(1, "60.00"), Detalhe(2, "40.00", 1, k == 3 ? 0 : 2)}));
    std::vector<ResultadoGrupoLCDPR> gravados;
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(sessao, "LCDPRTeste");
        gravacao.ReservarChaves({{1, 6}, {2, 6}});
        EXPECT_FALSE(gravacao.GravarJuntos(Ponteiros(grupos)).has_value());
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 7);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 0);
        for (const auto& g : grupos) {
            try {
                gravados.push_back(gravacao.Gravar(g));
            } catch (const std::exception&) {
                EXPECT_EQ(g.chave, 90003);
            }
        }
        const std::vector<GrupoLctoLCDPR> juntas{Grupo(90006, {Detalhe(1, "60.00"), Detalhe(2, "40.00")}),
                                                 Grupo(90007, {Detalhe(1, "70.00"), Detalhe(2, "30.00")})};
        const auto r = gravacao.GravarJuntos(Ponteiros(juntas));
        ASSERT_TRUE(r.has_value());
        ASSERT_EQ(r->size(), 2u);
        EXPECT_EQ((*r)[0].chaveOrigem, 90006);
        EXPECT_EQ((*r)[1].chaveOrigem, 90007);
        gravados.insert(gravados.end(), r->begin(), r->end());
        transacao.Confirmar();
    }
    ASSERT_EQ(gravados.size(), 6u);
    for (const int empresa : {1, 2}) {
        const std::size_t i = empresa - 1;
        std::vector<std::int64_t> chaves;
        for (const auto& g : gravados)
            chaves.push_back(g.detalhes[i].second);
        const auto p = chaves.front();
        EXPECT_EQ(chaves, (std::vector<std::int64_t>{p, p + 1, p + 2, p + 3, p + 4, p + 5})) << empresa;
        EXPECT_EQ(ProximaChaveLctoCtb(con, empresa), p + 6) << empresa;
    }
    for (int k = 1; k <= 7; ++k) {
        const fw::Valores chave{90000 + k};
        const std::int64_t esperado = k == 3 ? 0 : 2;
        EsperarDetalhesLigados(chave, esperado, k);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 7 + 12);
    ConferirSaldos();
}

// The balances in bulk, as the process saves: a chunk of two sources, a chunk of five whose third fails and
// which is then written source by source, one more chunk. The first chunk's details skipped the per-row path
// (their month was never left for a regrouping), the failing source left nothing, no bulk write is left
// open, and the stored balances equal their rebuild.
TEST_F(GravacaoRateioLCDPRTest, SaldosEmLoteComUmaFalhaNoMeioDeUmLote) {
    std::vector<GrupoLctoLCDPR> grupos;
    for (int k = 1; k <= 8; ++k) {
        Lancamento(90000 + k, "2026-03-10", 10, 30, "100.00");
        grupos.push_back(Grupo(90000 + k, {Detalhe(1, "60.00"), Detalhe(2, "40.00", 1, k == 5 ? 0 : 2)}));
    }
    const auto todos = Ponteiros(grupos);
    const std::span<const GrupoLctoLCDPR* const> v(todos);
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(sessao, "LCDPRTeste");
        gravacao.SaldosEmLote();
        gravacao.ReservarChaves({{1, 8}, {2, 8}});
        ASSERT_TRUE(gravacao.GravarJuntos(v.subspan(0, 2)).has_value());
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = 2"), 0);
        EXPECT_FALSE(gravacao.GravarJuntos(v.subspan(2, 5)).has_value());
        for (const auto* g : v.subspan(2, 5)) {
            try {
                gravacao.Gravar(*g);
            } catch (const std::exception&) {
                EXPECT_EQ(g->chave, 90005);
            }
        }
        ASSERT_TRUE(gravacao.GravarJuntos(v.subspan(7)).has_value());
        gravacao.ConcluirSaldos();
        transacao.Confirmar();
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);
    for (int k = 1; k <= 8; ++k)
        EsperarDetalhesLigados(fw::Valores{90000 + k}, k == 5 ? 0 : 2, k);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 8 + 14);
    ConferirSaldos();
}

} // namespace
} // namespace vorn
