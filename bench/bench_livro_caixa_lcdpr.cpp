// The rural cash book ("Livro Caixa Rural", `TVornDPConsultaLCDPR`) of a year, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own: company 1's establishment 1 holds 100,000 entries of 2026
// with their Q100 rows over 20 properties (receipts and payments, cash and bank, five participants).
//
// - `<db> 100000 rows`: the process run for the year with a balance per property (the ordered Q100 join read
//   once, each row appended to the result with its entry, exit and running balance), against `[bare]`: the
//   same ordered query read through a bare command, whose rows (every column, by its typed getter) a plain
//   loop sums into a balance per property;
// - `<db> 10000 rows`: the same over establishment 2's 10,000 rows, for the growth.
//
// VORN_BENCH_ROWS sets the larger size (the smaller is a tenth). After each pass (untimed) the balances per
// property are taken, from the result's entries and exits and from the bare sums, and compared.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/rural_cash_book/VornDPConsultaLCDPR_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <map>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kImoveisLivro = 20;
constexpr double kAlvoLivro = 1.3;

using SaldosLivro = std::map<std::int64_t, fw::Decimal>;

struct BaseLivro {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    // The balances per property each side found, by benchmark name.
    std::map<std::string, SaldosLivro> saldos;
    SaldosLivro ultimo;
    fw::PtrDM processo;
};

struct ContextoLivro {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseLivro>> bases;
};

ContextoLivro& Ctx() {
    static ContextoLivro ctx;
    return ctx;
}

std::size_t LinhasGrandes() {
    return LinhasPedidas(100'000);
}

int EstabDoTamanhoLivro(std::size_t linhas) {
    return linhas == LinhasGrandes() ? 1 : 2;
}

void PreencherLivro(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    fw::Transacao t(con);
    const auto exec = [&con](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Produtor')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Fazenda', "
         "'SEDE'), (1, 2, 'Retiro', 'RETIRO')");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda'), (2, 'Compra')");
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Real')");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco Um')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA) "
         "VALUES (100, 1, 10, 1000, '1')");
    for (int p = 1; p <= 5; ++p)
        exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:p, :n)",
             {Variant(p), Variant(fmt::format("Participante {}", p))});
    for (int i = 1; i <= kImoveisLivro; ++i)
        exec("INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, CODIGOMOEDA, CADITR) VALUES (:i, :n, 1, :c)",
             {Variant(i), Variant(fmt::format("Imóvel {}", i)), Variant(1'000'000 + i)});
    auto lcto =
        con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) "
                     "VALUES (1, :k, :f, :d, 10, 30, :v, 'LN', :h, :c)");
    auto q100 =
        con.Preparar("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
                     "CODIGOCONTABANCARIA, TIPODOCUMENTO, CODIGOPESSOA, TIPOLANCAMENTO) VALUES (1, :k, :o, "
                     ":i, :b, 1, :p, :t)");
    std::int64_t chave = 0;
    for (const auto linhas : {LinhasGrandes(), LinhasGrandes() / 10}) {
        const int estab = EstabDoTamanhoLivro(linhas);
        for (std::size_t i = 1; i <= linhas; ++i) {
            ++chave;
            // Two receipts for every payment; every third row through the bank.
            const int tipo = i % 3 == 0 ? 2 : 1;
            const bool banco = i % 3 == 1;
            lcto->BindTodos({Variant(chave), Variant(estab),
                             Variant(fw::Data(2026, 1, 1).AddDias(static_cast<int>(i % 365))),
                             Variant(fw::Decimal::Parse(fmt::format("{}.{:02}", i % 5000 + 1, i % 100))),
                             Variant(tipo == 1 ? 1 : 2), Variant(fmt::format("nota {}", i))});
            lcto->Executar();
            q100->BindTodos({Variant(chave), Variant(banco ? "111" : "000"),
                             Variant(static_cast<int>(i % kImoveisLivro) + 1),
                             banco ? Variant(100) : Variant(), Variant(static_cast<int>(i % 5) + 1),
                             Variant(tipo)});
            q100->Executar();
        }
    }
    t.Confirmar();
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<BaseLivro>(ctx.pasta.Caminho(), "livro_caixa_lcdpr");
    for (auto& b : ctx.bases) {
        auto& s = *b->sessao;
        s.GetUsuario().administrador = true;
        s.Selecao().SetParam("CodigoEmpresa", Variant(1));
        PreencherLivro(s.GetConexao());
        if (b->esquema) s.GetConexao().ExecuteDirect("ANALYZE");
    }
}

void ConsultarLivro(BaseLivro& b, std::size_t linhas) {
    fw::EscopoSessao escopo(*b.sessao);
    b.processo = fw::CriarDMNovo("TVornDPConsultaLCDPR");
    auto& p = dynamic_cast<vorn::TVornDPConsultaLCDPR&>(*b.processo);
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue(std::to_string(EstabDoTamanhoLivro(linhas)));
    p.Param("pDataInicial").SetValue("01/01/2026");
    p.Param("pDataFinal").SetValue("31/12/2026");
    p.Param("pConsolidarSaldoQ100").SetValue("0");
    p.Executar();
}

// Each property's balance from the result's entries and exits (untimed); the process is freed.
void SaldosDoLivro(BaseLivro& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& ds = dynamic_cast<vorn::TVornDPConsultaLCDPR&>(*b.processo)
                   .Resultado(vorn::TVornDPConsultaLCDPR::kResultado);
    b.ultimo.clear();
    for (ds.First(); !ds.Eof(); ds.Next())
        b.ultimo[ds.FieldByName("CODIGOIMOVEL").AsInt64()] +=
            ds.FieldByName("VALORENTRADA").Value().AsDecimal() -
            ds.FieldByName("VALORSAIDA").Value().AsDecimal();
    b.processo.reset();
}

// The process's query, read through a bare command; a plain loop sums each property's balance.
void ConsultarBare(BaseLivro& b, std::size_t linhas) {
    auto& con = b.sessao->GetConexao();
    auto leitura = con.Preparar(
        "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.DATALCTOCTB, Q.CODIGOIMOVEL, Q.CODIGOCONTABANCARIA, "
        "B.NOMEBANCO, Q.TIPODOCUMENTO, L.CODIGOHISTCTB, L.COMPLHIST, Q.CODIGOPESSOA, P.NOMEPESSOA, "
        "Q.TIPOLANCAMENTO, L.VALORLCTOCTB, I.NOMEIMOVEL FROM LCTOCTBQ100 Q JOIN LCTOCTB L ON L.CODIGOEMPRESA "
        "= "
        "Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB LEFT JOIN CONTABANCARIA C ON "
        "C.CODIGOCONTABANCARIA = "
        "Q.CODIGOCONTABANCARIA LEFT JOIN BANCO B ON B.CODIGOBANCO = C.CODIGOBANCO LEFT JOIN IMOVEL I ON "
        "I.CODIGOIMOVEL = Q.CODIGOIMOVEL LEFT JOIN PESSOA P ON P.CODIGOPESSOA = Q.CODIGOPESSOA WHERE "
        "L.CODIGOEMPRESA = :e AND L.CODIGOESTAB = :f AND L.DATALCTOCTB BETWEEN :i AND :d ORDER BY "
        "L.DATALCTOCTB, L.CHAVELCTOCTB");
    leitura->BindTodos({Variant(1), Variant(EstabDoTamanhoLivro(linhas)), Variant(fw::Data(2026, 1, 1)),
                        Variant(fw::Data(2026, 12, 31))});
    b.ultimo.clear();
    leitura->Abrir();
    // Every column of a row is read, as the process reads it: the same rows, wholly. The company and the
    // establishment (columns 0 and 1) are the query's filters, which neither side reads back.
    std::size_t lidos = 0;
    while (leitura->Proximo()) {
        for (const std::size_t c : {5U, 8U, 10U, 13U})
            lidos += leitura->GetTexto(c).size();
        for (const std::size_t c : {4U, 6U, 7U, 9U})
            lidos += static_cast<std::size_t>(leitura->GetInt64(c));
        lidos += leitura->Valor(2).IsNull() ? 0 : 1;
        const auto tipo = leitura->GetInt64(11);
        const auto valor = leitura->GetDecimal(12);
        auto& saldo = b.ultimo[leitura->GetInt64(3)];
        if (tipo == 1 || tipo == 3)
            saldo += valor;
        else if (tipo == 2)
            saldo -= valor;
    }
    leitura->Fechar();
    benchmark::DoNotOptimize(lidos);
}

std::string NomeLivro(const BaseLivro& b, std::size_t linhas) {
    return fmt::format("{} {} rows", b.nome, linhas);
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const auto n : {LinhasGrandes(), LinhasGrandes() / 10})
            nomes.push_back(NomeLivro(*b, n));
    ImprimirContraBare(coletor, "Rural cash book", nomes, kAlvoLivro);
    for (const auto& b : Ctx().bases) {
        for (const auto n : {LinhasGrandes(), LinhasGrandes() / 10}) {
            const auto nome = NomeLivro(*b, n);
            const auto a = b->saldos.find(nome), z = b->saldos.find(nome + " [bare]");
            if (a == b->saldos.end() || z == b->saldos.end()) continue;
            fmt::print("{}: {} properties, {}\n", nome, a->second.size(),
                       a->second == z->second && a->second.size() == kImoveisLivro ? "same balances"
                                                                                   : "DIFFERENT BALANCES");
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(NomeLivro(*b, LinhasGrandes()) + lado);
            const auto pequeno = coletor.Ms(NomeLivro(*b, LinhasGrandes() / 10) + lado);
            if (!grande || !pequeno) continue;
            const double crescimento = *grande / *pequeno;
            fmt::print("{} growth {} -> {} rows{}: {:.2f}x  {}\n", b->nome, LinhasGrandes() / 10,
                       LinhasGrandes(), lado, crescimento, crescimento <= 12.0 ? "LINEAR" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const auto n : {LinhasGrandes(), LinhasGrandes() / 10}) {
            const auto nome = NomeLivro(*b, n);
            Registrar(
                nome, [] {}, [b, n] { ConsultarLivro(*b, n); }, false,
                [b, nome] {
                    SaldosDoLivro(*b);
                    b->saldos[nome] = b->ultimo;
                });
            Registrar(
                nome + " [bare]", [] {}, [b, n] { ConsultarBare(*b, n); }, false,
                [b, nome] { b->saldos[nome + " [bare]"] = b->ultimo; });
        }
    }
    RodarEImprimir(Imprimir);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_livro_caixa_lcdpr", argc, argv, Rodar);
}
