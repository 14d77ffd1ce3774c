// Reserving client and supplier account codes in a client/supplier group: 200,000 persons without a
// reservation (half with a CPF, half with a CNPJ of their own root) get theirs from
// TVornDPGerarGruPessoaContaCtb, by person code and by the next free codes, with head office and branches
// sharing accounts, against a bare INSERT ... SELECT that writes the same rows, in the same run. SQLite and,
// with VORN_BENCH_DB, a PostgreSQL schema of its own.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "company_chart/VornDPGerarGruPessoaContaCtb_U.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;

// VORN_BENCH_ROWS sets the person count (a smaller one for callgrind).
int PessoasReservas() {
    static const int n = static_cast<int>(LinhasPedidas(200'000));
    return n;
}

struct BaseReservas {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
};

struct ContextoReservas {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseReservas>> bases;
};

ContextoReservas& CtxReservas() {
    static ContextoReservas ctx;
    return ctx;
}

// Check digits of a CPF (9 digits) or CNPJ (12 digits).
std::string ComDigitosReservas(std::string d, const std::vector<std::string>& pesos) {
    for (const auto& p : pesos) {
        int soma = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            soma += (d[i] - '0') * (p[i] - '0');
        const int resto = soma % 11;
        d += static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
    }
    return fw::FormatarInscrFederal(d);
}

void PreencherReservas(fw::Conexao& con) {
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO OPCAOSISTEMA (CHAVE, USAINTEGRACAODOSWIN, USAMESMACONTACTBMATFIL) VALUES "
                      "('1', '0', '1')");
    con.ExecuteDirect(
        "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
        "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Grupo', 1000000, 4999999, 5000000, 8999999)");
    auto pessoa =
        con.Preparar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES "
                     "(:c, :n, :t, :i)");
    for (int c = 1; c <= PessoasReservas(); ++c) {
        const bool cnpj = c % 2 == 0;
        // A CPF is not checked for its digits; a CNPJ is, before its root is shared.
        const auto inscr =
            cnpj ? ComDigitosReservas(fmt::format("{:08}0001", c), {"543298765432", "6543298765432"})
                 : fw::FormatarInscrFederal(fmt::format("{:09}00", c));
        pessoa->BindTodos({fw::Variant(c), fw::Variant(fmt::format("Pessoa {}", c)),
                           fw::Variant(cnpj ? 2 : 1), fw::Variant(inscr)});
        pessoa->Executar();
    }
    con.Commit();
}

void PrepararReservas() {
    auto& ctx = CtxReservas();
    auto sqlite = std::make_unique<BaseReservas>();
    sqlite->nome = "sqlite";
    sqlite->sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "reservas.db").string()));
    ctx.bases.push_back(std::move(sqlite));
    if (const auto url = UrlPostgres(); !url.empty()) {
        auto pg = std::make_unique<BaseReservas>();
        pg->nome = "postgres";
        pg->esquema.emplace(url, "reservas");
        pg->sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(pg->esquema->Url()));
        ctx.bases.push_back(std::move(pg));
    }
    for (auto& b : ctx.bases) {
        fw::GarantirEsquema(b->sessao->GetConexao(), fw::RegistroEsquema::Instancia().Tabelas());
        PreencherReservas(b->sessao->GetConexao());
    }
}

void LimparReservas(BaseReservas& b) {
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM GRUPESSOACONTACTB");
}

void GerarReservas(BaseReservas& b, const char* operacao) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPGerarGruPessoaContaCtb");
    auto& p = dynamic_cast<vorn::TVornDPGerarGruPessoaContaCtb&>(*dm);
    p.Param("pTipoProcesso").SetValue(operacao);
    p.Param("pCodigoGruPessoa").SetValue("1");
    p.SetIgnoraPerguntas(true);
    p.Executar();
    if (p.ControleMensagem().TemErro()) throw std::runtime_error(p.ControleMensagem().ParaTexto());
}

// Every person has a root of its own, so both operations give each its own pair: by code, or in code order
// from the interval's start.
void GerarReservasBare(BaseReservas& b, const char* operacao) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect(
        std::string("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, "
                    "CONTACTBFOR) SELECT 1, P.CODIGOPESSOA, ") +
        (std::string(operacao) == "2"
             ? "1000000 + P.CODIGOPESSOA, 5000000 + P.CODIGOPESSOA"
             : "999999 + ROW_NUMBER() OVER (ORDER BY P.CODIGOPESSOA), 4999999 + ROW_NUMBER() OVER "
               "(ORDER BY P.CODIGOPESSOA)") +
        " FROM PESSOA P WHERE NOT EXISTS (SELECT 1 FROM GRUPESSOACONTACTB G WHERE "
        "G.CODIGOGRUPESSOA = 1 AND G.CODIGOPESSOA = P.CODIGOPESSOA)");
    t.Confirmar();
}

// One untimed write and clean-up before the passes: the first pass (always the process's) would otherwise
// pay alone for growing the database and WAL files and the connection's page cache.
void AquecerReservas() {
    for (auto& b : CtxReservas().bases) {
        GerarReservasBare(*b, "2");
        LimparReservas(*b);
    }
}

void ConferirReservas(BaseReservas& b, const char* operacao) {
    const auto rs =
        b.sessao->GetConexao().ExecuteQuery("SELECT COUNT(*), SUM(CONTACTBCLI - CODIGOPESSOA), "
                                            "SUM(CONTACTBFOR - CODIGOPESSOA) FROM GRUPESSOACONTACTB");
    const std::int64_t esperado = std::string(operacao) == "2" ? 1000000 : 999999;
    if (rs->Valor(0, 0).AsInt64() != PessoasReservas() ||
        rs->Valor(0, 1).AsInt64() != esperado * PessoasReservas())
        throw std::runtime_error("the reservations differ");
}

void ImprimirReservas(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : CtxReservas().bases)
        for (const char* operacao : {"by person code", "next free codes"})
            nomes.push_back(fmt::format("{} {}", b->nome, operacao));
    ImprimirContraBare(coletor, fmt::format("reservations ({} persons)", PessoasReservas()), nomes, 1.5);
}

int RodarReservas(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararReservas();
    AquecerReservas();
    for (auto& base : CtxReservas().bases) {
        auto* b = base.get();
        for (const auto& [nome, operacao] :
             {std::pair{"by person code", "2"}, std::pair{"next free codes", "1"}}) {
            const auto limpar = [b] { LimparReservas(*b); };
            Registrar(fmt::format("{} {}", b->nome, nome), limpar, [b, operacao] {
                GerarReservas(*b, operacao);
                ConferirReservas(*b, operacao);
            });
            Registrar(fmt::format("{} {} [bare]", b->nome, nome), limpar, [b, operacao] {
                GerarReservasBare(*b, operacao);
                ConferirReservas(*b, operacao);
            });
        }
    }
    RodarEImprimir(ImprimirReservas);
    for (auto& b : CtxReservas().bases)
        b->sessao.reset();
    CtxReservas().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_reservas_grupessoa", argc, argv, RodarReservas);
}
