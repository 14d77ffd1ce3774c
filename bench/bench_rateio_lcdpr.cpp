// The LCDPR apportionment ("Rateio de Lançamentos" writing while apportioning), in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own. Company 1 holds the source entries (revenue received in
// cash) of a farm explored in partnership by three producers, each with books of their own (companies 2 to 4,
// shares of 33.33 %, 33.33 % and 33.34 %).
//
// - `<db> 50000 sources`: `TVornDPRateioLancamentoLCDPR` opened on establishment 1's month (50,000 entries,
//   their operation typed: untimed), then "Gerar Rateio": the engine splits every source over the operation's
//   contract and its partners, and each source's three detail entries (150,000 in all) are written through
//   the journal-entry module in import mode with their Q100 and relation rows, up to 300 sources a
//   savepoint in one transaction, their stored balances by the grouped write, and the month is listed again;
//   against `[bare]`: the same 150,000 detail entries saved by the journal-entry module in import mode as the
//   entry import saves (the chunked writer in chunks of 1,000, keys drawn by the module's reserve, the stored
//   balances by the grouped write) and their Q100 and relation rows inserted by two bare prepared statements,
//   all in one transaction;
// - `<db> 5000 sources`: the same over establishment 2's 5,000 entries, for the growth.
//
// VORN_BENCH_ROWS sets the larger size (the smaller is a tenth). The bare side writes what the engine's pass
// wrote (read back untimed); before each pass the details, Q100 and relation rows are removed (untimed);
// after it the end state (entries, values, Q100 and relation rows, the stored daily balances) is taken and
// both sides' are compared.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/rural_cash_book/VornDPRateioLancamentoLCDPR_U.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <map>
#include <memory>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kSociosRateio = 3;
constexpr std::size_t kLoteModuloRateio = 1'000;
constexpr double kAlvoRateio = 1.3;

// One detail entry as the apportionment left it, with its Q100 and relation data.
struct DetalheRateioBench {
    int empresa = 0;
    int estab = 0;
    fw::Data data;
    Variant debito, credito, historico, complemento, origemLcto;
    fw::Decimal valor;
    std::int64_t chaveOrigem = 0;
    Variant operacao, pessoaRelac;
    // The Q100 row: property, origin, bank account, document, type, person.
    Variant imovel, origem, banco, documento, tipo, pessoaQ100;
};

struct BaseRateio {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    fw::PtrDM processo;
    // By size: what the engine's pass wrote, and the end state each side left.
    std::map<std::size_t, std::vector<DetalheRateioBench>> detalhes;
    std::map<std::string, std::string> estados;
};

struct ContextoRateio {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseRateio>> bases;
};

ContextoRateio& Ctx() {
    static ContextoRateio ctx;
    return ctx;
}

std::size_t FontesGrandes() {
    return LinhasPedidas(50'000);
}

// Establishment 1 holds the larger month, establishment 2 the smaller.
int EstabDoTamanho(std::size_t fontes) {
    return fontes == FontesGrandes() ? 1 : 2;
}

void PreencherRateio(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    fw::Transacao t(con);
    const auto exec = [&con](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Real')");
    exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (1, 'Rural')");
    exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES (1, "
         "10, "
         "'1.01', 2, 'Caixa'), (1, 30, '3.01', 2, 'Receita')");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda de produção', 0)");
    exec("INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, CODIGOMOEDA, CADITR) VALUES (10, 'Santa Clara', 1, "
         "1234567)");
    // Company 1 keeps the farm's cash book; companies 2 to 4 are the partners' own books.
    for (int e = 1; e <= 1 + kSociosRateio; ++e) {
        exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
             {Variant(e), Variant(fmt::format("Produtor {}", e))});
        exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, "
             "'Fazenda', "
             "'SEDE'), (:e, 2, 'Retiro', 'RETIRO')",
             {Variant(e)});
        exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CODIGOPADRAO) "
             "VALUES "
             "(:e, '2026-01-01', '2026-12-31', 1)",
             {Variant(e)});
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (:e, 1, '1', 1, 'Ativo', 1), (:e, 10, '1.01', 2, 'Caixa', 1), (:e, 30, '3.01', 2, "
             "'Receita', -1)",
             {Variant(e)});
        // The cash account is of origin cash.
        exec("INSERT INTO RELACCONTALCDPR (CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO) VALUES (:e, 10, 1)",
             {Variant(e)});
    }
    exec("INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, TIPOLANCAMENTOLCDPR) "
         "VALUES (1, 'Venda de produção', 1, 1)");
    exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
         "PERCEXPLORACAO, "
         "DATAINICIAL) VALUES (10, 1, 4, 100, '2026-01-01')");
    const char* partes[kSociosRateio] = {"33.33", "33.33", "33.34"};
    for (int s = 1; s <= kSociosRateio; ++s) {
        exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:p, :n)",
             {Variant(s), Variant(fmt::format("Sócio {}", s))});
        const auto parte = fw::Decimal::Parse(partes[s - 1]);
        exec("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, "
             "CODIGOEMPRESA, CODIGOESTAB, PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE) VALUES (10, 1, :s, :p, :e, "
             "1, :x, :x)",
             {Variant(s), Variant(s), Variant(s + 1), Variant(parte)});
    }
    exec("INSERT INTO OPERACAOLCDPRRATEIO (CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
         "PERCENTUALRATEIO) VALUES (1, 10, 1, 100)");
    exec("INSERT INTO RELACCONTAPADRAOOPERLCDPR (CODIGOOPERACAOLCDPR, CODIGOPADRAO, CONTACTBPADRAODEB, "
         "CONTACTBPADRAOCRED) VALUES (1, 1, 10, 30)");
    exec("INSERT INTO OPCAOSISTEMA (CHAVE, CODIGOORIGLCTOCTB) VALUES ('1', 'CB')");
    // The month's receipts of company 1: the larger size in establishment 1, the smaller in 2.
    auto lcto =
        con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) "
                     "VALUES (1, :k, :f, :d, 10, 30, :v, 'LN', 1, :c)");
    std::int64_t chave = 0;
    for (const auto fontes : {FontesGrandes(), FontesGrandes() / 10}) {
        const int estab = EstabDoTamanho(fontes);
        for (std::size_t i = 1; i <= fontes; ++i) {
            ++chave;
            lcto->BindTodos({Variant(chave), Variant(estab), Variant(fw::Data(2026, 3, 1 + i % 28)),
                             Variant(fw::Decimal(static_cast<long long>(i % 1000 + 1))),
                             Variant(fmt::format("venda {}", i))});
            lcto->Executar();
        }
    }
    t.Confirmar();
}

void PrepararSessao(fw::Sessao& s) {
    s.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    s.GetUsuario().administrador = true;
    s.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    s.Selecao().SetParam("CodigoEmpresa", Variant(1));
    s.Selecao().SetParam("CodigoEstab", Variant(1));
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<BaseRateio>(ctx.pasta.Caminho(), "rateio_lcdpr");
    for (auto& b : ctx.bases) {
        PrepararSessao(*b->sessao);
        fw::EscopoSessao escopo(*b->sessao);
        PreencherRateio(b->sessao->GetConexao());
        if (b->esquema) b->sessao->GetConexao().ExecuteDirect("ANALYZE");
    }
}

// Nothing apportioned: the partners' books, Q100 and relation rows emptied (untimed).
void Limpar(BaseRateio& b) {
    b.processo.reset();
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM LCTOCTBRELACLCDPR");
    con.ExecuteDirect("DELETE FROM LCTOCTBQ100");
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA > 1");
    t.Confirmar();
    if (b.esquema) con.ExecuteDirect("VACUUM ANALYZE LCTOCTB");
}

// The process opened on the month with the operation typed on every entry (what the user does first).
void AbrirProcesso(BaseRateio& b, std::size_t fontes) {
    Limpar(b);
    fw::EscopoSessao escopo(*b.sessao);
    b.processo = fw::CriarDMNovo("TVornDPRateioLancamentoLCDPR");
    auto& p = dynamic_cast<vorn::TVornDPRateioLancamentoLCDPR&>(*b.processo);
    p.Param("pDataInicial").SetValue("01/03/2026");
    p.Param("pDataFinal").SetValue("31/03/2026");
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue(std::to_string(EstabDoTamanho(fontes)));
    p.Param("pCodigoContaCtb").SetValue("30");
    p.Param("pGravarAoFazerRateio").SetValue("1");
    p.Executar();
    auto& l = p.CdsLancamentos();
    if (static_cast<std::size_t>(l.RecordCount()) != fontes)
        throw std::runtime_error(
            fmt::format("{} source entries listed, {} expected", l.RecordCount(), fontes));
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        l.FieldByName("CODIGOOPERACAOLCDPR").SetValue(Variant(1));
        l.Post();
    }
}

void Ratear(BaseRateio& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& p = dynamic_cast<vorn::TVornDPRateioLancamentoLCDPR&>(*b.processo);
    p.GerarRateio();
    if (p.ControleMensagem().TemErro()) throw std::runtime_error(p.ControleMensagem().ParaTexto());
}

// What a pass left: per company the entries and their values, the Q100 rows by origin, the relation rows and
// the stored daily balances.
std::string EstadoRateio(fw::Conexao& con) {
    std::string estado;
    const auto linhas = [&](const char* sql) {
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas()) {
            for (const auto& v : l)
                estado += (v.IsNull() ? std::string("-") : v.AsString()) + ";";
            estado += "\n";
        }
    };
    linhas("SELECT CODIGOEMPRESA, COUNT(*), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA > 1 GROUP BY "
           "CODIGOEMPRESA ORDER BY CODIGOEMPRESA");
    linhas("SELECT CODIGOEMPRESA, ORIGEMRECURSO, CODIGOPESSOA, COUNT(*) FROM LCTOCTBQ100 GROUP BY "
           "CODIGOEMPRESA, "
           "ORIGEMRECURSO, CODIGOPESSOA ORDER BY 1, 2, 3");
    linhas("SELECT R.CODIGOEMPRESADET, COUNT(*), SUM(R.CHAVELCTOCTB), SUM(D.VALORLCTOCTB) FROM "
           "LCTOCTBRELACLCDPR "
           "R JOIN LCTOCTB D ON D.CODIGOEMPRESA = R.CODIGOEMPRESADET AND D.CHAVELCTOCTB = R.CHAVELCTOCTBDET "
           "GROUP BY R.CODIGOEMPRESADET ORDER BY 1");
    // The partners' stored daily balances, whichever road wrote them.
    linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, VALORDEB, VALORCRED FROM "
           "SALDOCTB WHERE CODIGOEMPRESA > 1 ORDER BY 1, 2, 3, 4, 5");
    return estado;
}

// The details the engine's pass wrote, in the order written (untimed, for the bare side).
std::vector<DetalheRateioBench> LerDetalhes(fw::Conexao& con) {
    const auto rs = fw::ExecutarSQL(
        con,
        "SELECT D.CODIGOEMPRESA, D.CODIGOESTAB, D.DATALCTOCTB, D.CONTACTBDEB, D.CONTACTBCRED, "
        "D.VALORLCTOCTB, D.CODIGOHISTCTB, D.COMPLHIST, D.CODIGOORIGLCTOCTB, R.CHAVELCTOCTB, "
        "R.CODIGOOPERACAOLCDPR, R.CODIGOPESSOA, Q.CODIGOIMOVEL, Q.ORIGEMRECURSO, Q.CODIGOCONTABANCARIA, "
        "Q.TIPODOCUMENTO, Q.TIPOLANCAMENTO, Q.CODIGOPESSOA FROM LCTOCTBRELACLCDPR R JOIN LCTOCTB D ON "
        "D.CODIGOEMPRESA = R.CODIGOEMPRESADET AND D.CHAVELCTOCTB = R.CHAVELCTOCTBDET LEFT JOIN "
        "LCTOCTBQ100 Q ON Q.CODIGOEMPRESA = D.CODIGOEMPRESA AND Q.CHAVELCTOCTB = D.CHAVELCTOCTB ORDER BY "
        "R.CHAVELCTOCTB, D.CODIGOEMPRESA");
    std::vector<DetalheRateioBench> detalhes;
    for (const auto& l : rs->Linhas())
        detalhes.push_back({.empresa = l[0].AsInt(),
                            .estab = l[1].AsInt(),
                            .data = l[2].AsData(),
                            .debito = l[3],
                            .credito = l[4],
                            .historico = l[6],
                            .complemento = l[7],
                            .origemLcto = l[8],
                            .valor = l[5].AsDecimal(),
                            .chaveOrigem = l[9].AsInt64(),
                            .operacao = l[10],
                            .pessoaRelac = l[11],
                            .imovel = l[12],
                            .origem = l[13],
                            .banco = l[14],
                            .documento = l[15],
                            .tipo = l[16],
                            .pessoaQ100 = l[17]});
    return detalhes;
}

// The same details saved by the journal-entry module in import mode as the entry import saves them (chunks
// of the chunked writer, keys drawn by the module's reserve, the stored balances by the grouped write), then
// their Q100 and relation rows by bare prepared inserts, in one transaction.
void GravarBare(BaseRateio& b, std::size_t fontes) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    const auto& detalhes = b.detalhes.at(fontes);
    fw::Transacao t(con);
    std::vector<std::int64_t> chaveDe(detalhes.size());
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    {
        auto& modulo = vorn::PrepararModuloLctoParaLancar(classe, "RateioBare");
        auto& ds = modulo.CDS();
        // A chunk applied as the entry import applies it: no savepoint per row unless a row fails.
        const auto salvar = [](fw::TnDMClientDataSet& dm) {
            const auto aplicar = [&dm] { dm.Provider().ApplyUpdates(dm.CDS(), 0); };
            fw::AplicarSemSavepointPorLinha(dm.GetSessao().GetConexao(), {&dm.Provider()}, aplicar, aplicar);
        };
        fw::GravacaoEmLotes lotes(modulo, salvar, kLoteModuloRateio);
        lotes.Participar(std::make_unique<vorn::LotesSaldoCtbGravacao>());
        for (std::size_t i = 0; i < detalhes.size(); ++i) {
            const auto& d = detalhes[i];
            ds.Append();
            const auto definir = [&ds](const char* campo, const Variant& v) {
                ds.FieldByName(campo).SetValue(v);
            };
            definir("CODIGOEMPRESA", Variant(d.empresa));
            definir("CODIGOESTAB", Variant(d.estab));
            definir("DATALCTOCTB", Variant(d.data));
            definir("CONTACTBDEB", d.debito);
            definir("CONTACTBCRED", d.credito);
            definir("VALORLCTOCTB", Variant(d.valor));
            definir("TIPOLANCAMENTO", Variant("LN"));
            definir("CODIGOORIGLCTOCTB", d.origemLcto);
            definir("CODIGOHISTCTB", d.historico);
            definir("COMPLHIST", d.complemento);
            ds.Post();
            chaveDe[i] = ds.FieldByName("CHAVELCTOCTB").AsInt64();
            lotes.LinhaPostada();
        }
        lotes.Concluir();
    }
    fw::DestruirDM(classe, "RateioBare");
    auto q100 =
        con.Preparar("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
                     "CODIGOCONTABANCARIA, TIPODOCUMENTO, CODIGOPESSOA, TIPOLANCAMENTO) VALUES (:e, :k, :o, "
                     ":i, :b, :d, :p, :t)");
    auto relac =
        con.Preparar("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                     "CHAVELCTOCTBDET, CODIGOOPERACAOLCDPR, CODIGOPESSOA) VALUES (1, :k, :e, :d, :o, :p)");
    for (std::size_t i = 0; i < detalhes.size(); ++i) {
        const auto& d = detalhes[i];
        if (!d.origem.IsNull()) {
            q100->BindTodos({Variant(d.empresa), Variant(chaveDe[i]), d.origem, d.imovel, d.banco,
                             d.documento, d.pessoaQ100, d.tipo});
            q100->Executar();
        }
        relac->BindTodos(
            {Variant(d.chaveOrigem), Variant(d.empresa), Variant(chaveDe[i]), d.operacao, d.pessoaRelac});
        relac->Executar();
    }
    t.Confirmar();
}

std::string NomeRateio(const BaseRateio& b, std::size_t fontes) {
    return fmt::format("{} {} sources", b.nome, fontes);
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const auto n : {FontesGrandes(), FontesGrandes() / 10})
            nomes.push_back(NomeRateio(*b, n));
    ImprimirContraBare(coletor, "LCDPR apportionment", nomes, kAlvoRateio);
    for (const auto& b : Ctx().bases) {
        for (const auto n : {FontesGrandes(), FontesGrandes() / 10}) {
            const auto nome = NomeRateio(*b, n);
            const auto a = b->estados.find(nome), z = b->estados.find(nome + " [bare]");
            if (a == b->estados.end() || z == b->estados.end()) continue;
            fmt::print("{}: {}\n", nome, a->second == z->second ? "same end state" : "DIFFERENT END STATE");
            if (a->second != z->second) fmt::print("PRODUCT\n{}\nBARE\n{}\n", a->second, z->second);
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(NomeRateio(*b, FontesGrandes()) + lado);
            const auto pequeno = coletor.Ms(NomeRateio(*b, FontesGrandes() / 10) + lado);
            if (!grande || !pequeno) continue;
            const double crescimento = *grande / *pequeno;
            fmt::print("{} growth {} -> {} sources{}: {:.2f}x  {}\n", b->nome, FontesGrandes() / 10,
                       FontesGrandes(), lado, crescimento, crescimento <= 12.0 ? "LINEAR" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const auto n : {FontesGrandes(), FontesGrandes() / 10}) {
            const auto nome = NomeRateio(*b, n);
            Registrar(
                nome, [b, n] { AbrirProcesso(*b, n); }, [b] { Ratear(*b); }, false,
                [b, n, nome] {
                    b->processo.reset();
                    b->detalhes[n] = LerDetalhes(b->sessao->GetConexao());
                    if (b->detalhes[n].size() != n * kSociosRateio)
                        throw std::runtime_error(fmt::format("{} details written", b->detalhes[n].size()));
                    b->estados[nome] = EstadoRateio(b->sessao->GetConexao());
                });
            Registrar(
                nome + " [bare]",
                [b, n] {
                    if (!b->detalhes.contains(n)) throw std::runtime_error("the engine's pass did not run");
                    Limpar(*b);
                },
                [b, n] { GravarBare(*b, n); }, false,
                [b, nome] { b->estados[nome + " [bare]"] = EstadoRateio(b->sessao->GetConexao()); });
        }
    }
    RodarEImprimir(Imprimir);
    for (auto& b : Ctx().bases) {
        b->processo.reset();
        b->sessao.reset();
    }
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_rateio_lcdpr", argc, argv, Rodar);
}
