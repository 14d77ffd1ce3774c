// Entries made from statement lines (`vorn::ConciliacaoExtratoGerarLctoContabil`, what the conference's
// "Gerar" runs) against the journal-entry module's import of the same entries, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own. Company 1 uses cost centres; its fee account 30 is split
// 50/30/20 over three of them, and a description relation turns every "TARIFA PACOTE" line of the bank
// account 10 into a fee entry (30 against 10). The month holds VORN_BENCH_ROWS such lines (5,000 by default).
//
// - `<db> generate 5000`: the lines' entries proposed from the relation, posted through the entry module in
//   import mode (keys from the company's sequence, the cost-centre split), then each entry reconciled with
//   its line (relation row, line flag, entry side flag), all in one transaction;
// - `<db> generate 5000 [bare]`: `TVornDMLctoCtb` in import mode, the same entries (accounts, history,
//   complement, document, value, date) appended and saved once: the same entries and cost-centre lines,
//   without the relations and flags.
//
// Each side starts from a fresh database; the rows each left are counted after it.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"

#include <map>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr std::size_t kGerarLctoLinhasPadrao = 5'000;
constexpr double kGerarLctoAlvo = 1.3;

struct BaseGerarLcto {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> restos;
};

struct ContextoGerarLcto {
    PastaTemporaria pasta;
    std::vector<vorn::TRecLctoExtrato> linhas;
    std::vector<std::unique_ptr<BaseGerarLcto>> bases;
};

ContextoGerarLcto& Ctx() {
    static ContextoGerarLcto ctx;
    return ctx;
}

void GerarLinhasGerarLcto() {
    const auto n = LinhasPedidas(kGerarLctoLinhasPadrao);
    auto& linhas = Ctx().linhas;
    linhas.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        linhas.push_back({.CodigoEmpresa = 1,
                          .CodigoEstab = 1,
                          .Valor = -fw::Decimal::Parse(fmt::format("{}.{:02}", 10 + i % 997, i % 100)),
                          .Documento = fmt::format("T{}", i),
                          .DescricaoBancaria = "TARIFA PACOTE",
                          .ContaCtb = 10,
                          .DataLctoBanc = fw::Data(2024, 3, 1).AddDias(static_cast<int>(i % 31)),
                          .SeqLctoBanc = static_cast<std::int64_t>(i + 1)});
}

void ConfigurarGerarLcto(fw::Conexao& con) {
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql); };
    exec("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
         "INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', '2024-01-01')");
    exec("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (1, '9.9.99', 1, 1, '9.9.99', "
         "2, 3, '9.9.99', 1, 3)");
    exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 10, '1.1.01', 2, 'Banco', 1), (1, 30, '4.1.01', 2, 'Tarifas', 1)");
    exec("DELETE FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
         "DESCRCENTROCUSTO) VALUES (1, 101, 2, '9.01', 'Centro'), (1, 102, 2, '9.02', 'Centro'), (1, 103, 2, "
         "'9.03', 'Centro')");
    exec("DELETE FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) VALUES (1, 30, "
         "101, 50), (1, 30, 102, 30), (1, 30, 103, 20)");
    exec("DELETE FROM PLESPECCENCUS WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 30)");
    exec("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 901");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (901, 'Tarifa', 0)");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (9100, 1)");
    exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (9100, 9100, 1)");
    exec(
        "INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (9100, 1, "
        "1, 10)");
    exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0')");
    exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
         "AVALIARDESCR, CONTACTBCPART, DIGEXIBEINFO) VALUES (1, 10, 901, 'TARIFA PACOTE', 1, 30, '1')");
    exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    auto linha = con.Preparar(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "VALORLCTO, "
        "NATURLCTO, DESCRBANCO, NUMERODCTO, CONCILLCTOCTB) VALUES (1, 1, 10, :d, :s, :v, -1, :ds, :dc, '0')");
    for (const auto& l : Ctx().linhas) {
        linha->BindTodos({Variant(l.DataLctoBanc), Variant(static_cast<long long>(l.SeqLctoBanc)),
                          Variant(l.Valor.Abs()), Variant(l.DescricaoBancaria), Variant(l.Documento)});
        linha->Executar();
    }
}

// A fresh database with the whole schema (balance triggers included), the demonstration companies and
// company 1's configuration, chart, cost centres, bank account, relation and statement lines.
void NovoBancoGerarLcto(BaseGerarLcto& b) {
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir("sqlite:" +
                                 (Ctx().pasta.Caminho() / fmt::format("gerar{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    {
        fw::Transacao t(*con);
        ConfigurarGerarLcto(*con);
        t.Confirmar();
    }
    if (b.esquema) con->ExecuteDirect("ANALYZE");
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    b.sessao->GetUsuario().administrador = true;
    auto& selecao = b.sessao->Selecao();
    selecao.SetParam("CodigoEmpresa", Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
}

void GerarPelaConciliacao(BaseGerarLcto& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto g =
        vorn::ConciliacaoExtratoFactory(vorn::TnTipoMovimento::ExtratoBancario).GerarLctoContabil(*b.sessao);
    g.LstLctoExtrato(Ctx().linhas).ValidarRelacionamento(true).Executar();
    if (static_cast<std::size_t>(g.QtdLctosContabeisGerados()) != Ctx().linhas.size())
        throw std::runtime_error(fmt::format("{} entries made", g.QtdLctosContabeisGerados()));
}

// The same entries as the generation proposes them, imported through the module.
void ImportarPeloModulo(BaseGerarLcto& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<vorn::TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.SetAutomatico(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    auto& estab = ds.FieldByName("CODIGOESTAB");
    auto& valor = ds.FieldByName("VALORLCTOCTB");
    auto& data = ds.FieldByName("DATALCTOCTB");
    auto& tipo = ds.FieldByName("TIPOLANCAMENTO");
    auto& origem = ds.FieldByName("CODIGOORIGLCTOCTB");
    auto& documento = ds.FieldByName("NUMERODCTO");
    auto& historico = ds.FieldByName("CODIGOHISTCTB");
    auto& complemento = ds.FieldByName("COMPLHIST");
    auto& deb = ds.FieldByName("CONTACTBDEB");
    auto& cred = ds.FieldByName("CONTACTBCRED");
    for (const auto& l : Ctx().linhas) {
        ds.Append();
        estab.SetValue(Variant(l.CodigoEstab));
        valor.SetValue(Variant(l.Valor.Abs()));
        data.SetValue(Variant(l.DataLctoBanc));
        tipo.SetValue(Variant("LN"));
        origem.SetValue(Variant("IP"));
        documento.SetValue(Variant(l.Documento));
        historico.SetValue(Variant(901));
        complemento.SetValue(Variant(fmt::format("{} - {}", l.DescricaoBancaria, l.Documento)));
        deb.SetValue(Variant(30));
        cred.SetValue(Variant(10));
        ds.Post();
    }
    lcto.Salvar();
    fw::DestruirDMDefinitivo(dm);
}

// Untimed: the rows the side left (entries, cost-centre lines, their sum, relation rows, reconciled lines).
void ContarGerarLcto(BaseGerarLcto& b, const std::string& lado) {
    auto& con = b.sessao->GetConexao();
    std::string texto;
    for (const char* sql :
         {"select count(*) from LCTOCTB where CODIGOEMPRESA = 1",
          "select count(*) from LCTOGER where CODIGOEMPRESA = 1",
          "select count(*) from CONCBANCLCTOBANC where CODIGOEMPRESA = 1",
          "select count(*) from CONCBANCLCTO where CODIGOEMPRESA = 1 and CONCILLCTOCTB = '1'",
          "select count(*) from LCTOCTB where CODIGOEMPRESA = 1 and LCTOCONCILCRED = '2'"})
        texto += fmt::format("{}  ", con.ExecuteQuery(sql)->Valor(0, 0).AsInt64());
    const auto soma =
        con.ExecuteQuery("select sum(VALORLCTOGER) from LCTOGER where CODIGOEMPRESA = 1")->Valor(0, 0);
    texto += soma.IsNull() ? "-" : fw::RoundValor(soma.AsDecimal(), 2).Rescale(2).ToString();
    b.restos[lado] = texto;
}

void ImprimirGerarLcto(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        nomes.push_back(fmt::format("{} generate {}", b->nome, Ctx().linhas.size()));
    ImprimirContraBare(coletor, "operation (lines)", nomes, kGerarLctoAlvo);
    fmt::print("left: entries, cost-centre lines, relation rows, reconciled lines, reconciled entries, "
               "cost-centre sum\n");
    for (const auto& b : Ctx().bases)
        for (const auto& [lado, texto] : b->restos)
            fmt::print("{} {:<10} {}\n", b->nome, lado, texto);
}

int RodarGerarLcto(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    GerarLinhasGerarLcto();
    auto& ctx = Ctx();
    ctx.bases.push_back(std::make_unique<BaseGerarLcto>());
    ctx.bases.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        ctx.bases.push_back(std::make_unique<BaseGerarLcto>());
        ctx.bases.back()->nome = "postgres";
        ctx.bases.back()->esquema.emplace(url, "gerar_lcto_extrato");
    }
    for (auto& base : ctx.bases) {
        auto* b = base.get();
        const auto nome = fmt::format("{} generate {}", b->nome, ctx.linhas.size());
        const auto novo = [b] { NovoBancoGerarLcto(*b); };
        Registrar(
            nome, novo, [b] { GerarPelaConciliacao(*b); }, false, [b] { ContarGerarLcto(*b, "generation"); });
        Registrar(
            nome + " [bare]", novo, [b] { ImportarPeloModulo(*b); }, false,
            [b] { ContarGerarLcto(*b, "module"); });
    }
    RodarEImprimir(ImprimirGerarLcto);
    for (auto& b : ctx.bases)
        b->sessao.reset();
    ctx.bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_gerar_lcto_extrato", argc, argv, RodarGerarLcto);
}
