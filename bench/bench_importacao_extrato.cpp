// The statement-file import in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own, into
// a year whose statement lines already hold 1,000,000 rows (VORN_BENCH_ROWS sets the file's lines; the year
// holds twenty times as many, spread over twenty other accounts of the company).
//
// - `<db> ofx N` / `<db> cnab N`: an OFX 1.x file (SGML header, Windows-1252, unclosed leaf tags) or a CNAB
// 240
//   file (Bradesco's layout, segment E) of N lines, written by the benchmark, imported as the import screen
//   imports one file (`TVornImportacaoBancaria::Importar`: read, account lookup, settings and fiscal year,
//   the duplicate lookup over the file's days, numbering and chunked writes through the statement-line
//   register in one transaction), into an account that holds nothing yet; against `[bare]`: the same file
//   read by the same reader, the account's stored keys of those days read by one bound query into a set, and
//   the same rows written through one prepared INSERT in one transaction. N and N / 2: the growth.
// - `<db> ofx N again` / `<db> cnab N again`: the same file imported a second time (every line a duplicate),
//   against the first import.
// After each pass the account's lines are counted and summed; both sides must leave the same. On SQLite every
// pass, either side, starts on a fresh copy of the prepared file (flushed to disk before the pass): the same
// pages, no free ones left by the other side's rows, nothing of the copy written back during the pass.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>
#include <unordered_set>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kContasOcupadas = 20;
constexpr std::int64_t kContaOfx = 10;  // bank account 100: Itaú 12345-6
constexpr std::int64_t kContaCnab = 11; // bank account 103: Bradesco 98765-0

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;
    // SQLite only: the database file and the prepared copy every pass starts from.
    std::filesystem::path arquivo, preparado;
};

struct Arquivo {
    std::string formato; // "ofx", "cnab"
    int linhas = 0;
    std::filesystem::path caminho;
    std::int64_t contaCtb = 0;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::vector<Arquivo> arquivos;
    std::size_t linhasArquivo = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

fw::Data DiaDoArquivo(int i) {
    return fw::Data(2024, 1, 1).AddDias(i % 366);
}

// Amounts of 0.01 to 9,999.99, one line in seven a credit.
std::int64_t CentavosDoArquivo(int i) {
    return 1 + (static_cast<std::int64_t>(i) * 7919) % 999'999;
}
bool CreditoDoArquivo(int i) {
    return i % 7 == 0;
}

std::string ValorOfx(int i) {
    const auto c = CentavosDoArquivo(i);
    return fmt::format("{}{}.{:02}", CreditoDoArquivo(i) ? "" : "-", c / 100, c % 100);
}

std::string Ofx(int n) {
    std::string t =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:"
        "1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>"
        "\r\n"
        "<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<DTSERVER>20250102120000[-3:BRT]\r\n"
        "<LANGUAGE>POR\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1001\r\n"
        "<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n"
        "<BANKID>0341\r\n<BRANCHID>1234\r\n<ACCTID>123456\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n"
        "<BANKTRANLIST>\r\n<DTSTART>20240101\r\n<DTEND>20241231\r\n";
    t.reserve(static_cast<std::size_t>(n) * 190);
    for (int i = 0; i < n; ++i) {
        const auto d = DiaDoArquivo(i);
        t += fmt::format(
            "<STMTTRN>\r\n<TRNTYPE>{}\r\n<DTPOSTED>{:04}{:02}{:02}100000[-3:BRT]\r\n<TRNAMT>{}\r\n"
            "<FITID>F{:07}\r\n<CHECKNUM>{:06}\r\n<MEMO>{} {:05} & CIA\r\n</STMTTRN>\r\n",
            CreditoDoArquivo(i) ? "CREDIT" : "DEBIT", d.Ano(), d.Mes(), d.Dia(), ValorOfx(i), i, i % 1000,
            CreditoDoArquivo(i) ? "DEP\xd3SITO CLIENTE" : "PAGAMENTO FORNECEDOR", i % 10000);
    }
    t += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1000.00\r\n<DTASOF>20241231\r\n</LEDGERBAL>\r\n"
         "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    return t;
}

// A 240-column line of blanks with the pieces at their 1-based columns.
std::string LinhaCnab(const std::vector<std::pair<int, std::string>>& pecas) {
    std::string l(240, ' ');
    for (const auto& [coluna, texto] : pecas)
        l.replace(static_cast<std::size_t>(coluna - 1), texto.size(), texto);
    return l.substr(0, 240) + "\r\n";
}

// Bradesco's CNAB 240: file header, one batch (header with the opening balance, segment E details, trailer),
// file trailer.
std::string Cnab240(int n) {
    std::string t =
        LinhaCnab(
            {{1, "237"}, {8, "0"}, {19, "12345678000195"}, {53, "01234"}, {59, "000000098765"}, {71, "0"}}) +
        LinhaCnab({{1, "237"},
                   {8, "1"},
                   {9, "E"},
                   {10, "04"},
                   {12, "40"},
                   {14, "033"},
                   {143, "01012024"},
                   {151, "000000000000100000"},
                   {169, "C"}});
    t.reserve(static_cast<std::size_t>(n + 4) * 242);
    for (int i = 0; i < n; ++i) {
        const auto d = DiaDoArquivo(i);
        t += LinhaCnab({{1, "237"},
                        {8, "3"},
                        {14, "E"},
                        {143, fmt::format("{:02}{:02}{:04}", d.Dia(), d.Mes(), d.Ano())},
                        {151, fmt::format("{:018}", CentavosDoArquivo(i))},
                        {169, CreditoDoArquivo(i) ? "C" : "D"},
                        {170, fmt::format("{:07}", i)},
                        {177, CreditoDoArquivo(i) ? "DEPOSITO CLIENTE" : "PAGTO FORNECEDOR"},
                        {202, fmt::format("{:07}", i % 1000)},
                        {209, fmt::format("COMPL {:05}", i % 10000)}});
    }
    t += LinhaCnab({{1, "237"}, {8, "5"}, {143, "31122024"}, {171, fmt::format("{:06}", n + 2)}}) +
         LinhaCnab({{1, "237"}, {8, "9"}, {18, "000001"}, {24, fmt::format("{:06}", n + 4)}});
    return t;
}

// Company 1 with its fiscal year 2024, its two bank accounts linked to ledger accounts 10 and 11, import
// settings that only import, and `linhas` statement lines of accounts 20.. over the year.
void Preencher(Base& b, std::size_t linhas) {
    auto& con = b.sessao->GetConexao();
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    const bool pg = b.esquema.has_value();
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
                      "'Matriz', 'M')");
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, "
        "DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '2024-01-01', '2024-12-31')");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, NATURSALDO) VALUES (1, :c, :k, 2, :d, 1)");
    for (int c = 10; c < 20 + kContasOcupadas; ++c) {
        conta->BindTodos(
            {Variant(c), Variant(fmt::format("1.{:03}", c)), Variant(fmt::format("Banco {}", c))});
        conta->Executar();
    }
    con.ExecuteDirect("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (237, 'Bradesco'), (341, 'Itau')");
    con.ExecuteDirect(
        "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
        "DIGITOCONTA) VALUES (100, 341, 1234, 12345, '6'), (103, 237, 1234, 98765, '0')");
    con.ExecuteDirect("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) "
                      "VALUES (100, 1, 1, 10), (103, 1, 1, 11)");
    // The suite's link of each account to its company, which the import asks for.
    con.ExecuteDirect(
        "INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (1, 100, "
        "1), (2, 103, 1)");
    con.ExecuteDirect(
        "INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
        "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, "
        "GERARCOMPLDESCCLIENT) VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0')");
    // Row I: account 20 + I % 20, day (I / 20) % 366 of 2024, sequence I / (20 * 366) + 1.
    const auto dia = fmt::format("(I / {}) % 366", kContasOcupadas);
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {}) "
                    "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                    "SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO, "
                    "CONCILLCTOCTB, ORIGEMDADO) SELECT 1, 1, 20 + I % {}, {}, I / {} + 1, '123', "
                    "'ID' || I, CASE WHEN I % 3 = 0 THEN 1 ELSE -1 END, 1 + (I % 99991) / 100.0, "
                    "'TARIFA BANCARIA', '0', 3 FROM SEQ",
                    linhas, kContasOcupadas,
                    pg ? fmt::format("DATE '2024-01-01' + ({})", dia)
                       : fmt::format("date('2024-01-01', ({}) || ' days')", dia),
                    kContasOcupadas * 366));
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

// Company 1 active for an administrator; confirmations answered by script.
void ConfigurarSessao(fw::Sessao& sessao) {
    sessao.GetUsuario().administrador = true;
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
}

void AbrirSQLite(Base& b) {
    b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + b.arquivo.string()));
    ConfigurarSessao(*b.sessao);
}

// Written to disk now, so that none of it is written back during a timed pass.
void DescarregarArquivo(const std::filesystem::path& caminho) {
    const int fd = ::open(caminho.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("could not flush " + caminho.string());
    ::close(fd);
}

// The prepared file kept aside once, its WAL emptied into it.
void GuardarPreparado(Base& b) {
    EsvaziarWalSQLite(b.sessao->GetConexao());
    b.sessao.reset();
    b.preparado = b.arquivo.string() + ".preparado";
    std::filesystem::copy_file(b.arquivo, b.preparado, std::filesystem::copy_options::overwrite_existing);
    AbrirSQLite(b);
}

// Before a pass: the account emptied; on SQLite the whole file back as prepared.
void ApagarConta(Base& b, std::int64_t conta) {
    if (b.esquema) {
        b.sessao->GetConexao().ExecuteDirect(
            "DELETE FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND CONTACTB = :c",
            {Variant(conta)});
        return;
    }
    b.sessao.reset();
    for (const char* sufixo : {"-wal", "-shm"})
        std::filesystem::remove(b.arquivo.string() + sufixo);
    std::filesystem::copy_file(b.preparado, b.arquivo, std::filesystem::copy_options::overwrite_existing);
    DescarregarArquivo(b.arquivo);
    AbrirSQLite(b);
}

vorn::ResultadoImportacaoExtrato ImportarArquivo(Base& b, const Arquivo& a) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    vorn::TVornImportacaoBancaria importacao(*b.sessao, mensagens);
    const auto r = importacao.Importar({.TipoLocal = 1, .Arquivo = a.caminho.string()});
    if (r.size() != 1) throw std::runtime_error("the file was not imported: " + mensagens.ParaTexto());
    return r.front().resultado;
}

void Importar(Base& b, const Arquivo& a) {
    const auto r = ImportarArquivo(b, a);
    if (r.importadas != static_cast<std::size_t>(a.linhas))
        throw std::runtime_error(fmt::format("{} imported of {}", r.importadas, a.linhas));
}

void Reimportar(Base& b, const Arquivo& a) {
    const auto r = ImportarArquivo(b, a);
    if (r.importadas != 0 || r.existentes != static_cast<std::size_t>(a.linhas))
        throw std::runtime_error(fmt::format("{} imported, {} existing", r.importadas, r.existentes));
}

std::string ChaveBare(fw::Data data, const std::string& documento, const std::string& identificador,
                      int natureza, const fw::Decimal& valor, const std::string& descricao) {
    return fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", data.Serial(), documento, identificador, natureza,
                       fw::RoundValor(valor, 2).ToString(), descricao);
}

std::string TextoBare(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

Variant TextoOuNuloBare(const std::string& t) {
    return t.empty() ? Variant() : Variant(t);
}

// The file read by the same reader, the stored keys of its days, and its new lines written in one
// transaction.
void ImportarBare(Base& b, const Arquivo& a) {
    auto extrato = vorn::TVornImportacaoBancaria::LerArquivo(a.caminho);
    auto& con = b.sessao->GetConexao();
    fw::Transacao transacao(con);
    fw::Data menor, maior;
    for (const auto& l : extrato.linhas) {
        if (menor.IsNull() || l.data < menor) menor = l.data;
        if (maior.IsNull() || l.data > maior) maior = l.data;
    }
    const auto rs = con.ExecuteQuery(
        "SELECT DATALCTOBANC, SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO "
        "FROM "
        "CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND CONTACTB = :c AND DATALCTOBANC BETWEEN "
        ":i AND :f",
        {Variant(a.contaCtb), Variant(menor), Variant(maior)});
    std::unordered_set<std::string> existentes;
    std::map<std::int32_t, int> ultimas;
    for (const auto& l : rs->Linhas()) {
        const auto data = l[0].AsData();
        auto& ultima = ultimas[data.Serial()];
        ultima = std::max(ultima, l[1].AsInt());
        existentes.insert(ChaveBare(data, TextoBare(l[2]), TextoBare(l[3]), l[4].AsInt(), l[5].AsDecimal(),
                                    TextoBare(l[6])));
    }
    auto insert =
        con.Preparar("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                     "SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO, "
                     "CONCILLCTOCTB, ORIGEMDADO, CODIGOCATLAN, NOME) VALUES (1, 1, :c, :d, :s, :n, "
                     ":i, :na, :v, :ds, '0', 3, :cat, :nome)");
    int novas = 0;
    for (const auto& l : extrato.linhas) {
        const int natureza = l.valor.Sign() < 0 ? -1 : 1;
        if (existentes.contains(
                ChaveBare(l.data, l.documento, l.identificador, natureza, l.valor.Abs(), l.descricao)))
            continue;
        insert->BindTodos({Variant(a.contaCtb), Variant(l.data), Variant(++ultimas[l.data.Serial()]),
                           TextoOuNuloBare(l.documento), TextoOuNuloBare(l.identificador), Variant(natureza),
                           Variant(l.valor.Abs()), TextoOuNuloBare(l.descricao),
                           l.categoria == 0 ? Variant() : Variant(l.categoria), Variant(l.nome)});
        insert->Executar();
        ++novas;
    }
    transacao.Confirmar();
    if (novas != a.linhas) throw std::runtime_error(fmt::format("{} new lines", novas));
}

// What the account holds: lines, signed sum, last sequence, distinct descriptions.
std::string Estado(Base& b, const Arquivo& a) {
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "SELECT COUNT(*), SUM(VALORLCTO * NATURLCTO), MAX(SEQLCTOBANC), COUNT(DISTINCT DESCRBANCO), "
        "COUNT(NUMERODCTO) FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND CONTACTB = :c",
        {Variant(a.contaCtb)});
    std::string r;
    for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
        r += (c ? " " : "") + (rs->Valor(0, c).IsNull() ? std::string("-") : rs->Valor(0, c).AsString());
    return r;
}

std::string NomeArquivo(const Arquivo& a) {
    return fmt::format("{} {}", a.formato, a.linhas);
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.linhasArquivo = LinhasPedidas(50'000);
    const auto ocupadas = ctx.linhasArquivo * kContasOcupadas;
    for (const std::string formato : {"ofx", "cnab"})
        for (const auto n : {ctx.linhasArquivo, ctx.linhasArquivo / 2}) {
            Arquivo a{.formato = formato,
                      .linhas = static_cast<int>(n),
                      .caminho = ctx.pasta.Caminho() /
                                 fmt::format("extrato_{}{}", n, formato == "ofx" ? ".ofx" : ".ret"),
                      .contaCtb = formato == "ofx" ? kContaOfx : kContaCnab};
            std::ofstream(a.caminho, std::ios::binary)
                << (formato == "ofx" ? Ofx(a.linhas) : Cnab240(a.linhas));
            ctx.arquivos.push_back(std::move(a));
        }
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "importacao_extrato");
    for (auto& b : ctx.bases) {
        ConfigurarSessao(*b->sessao);
        Preencher(*b, ocupadas);
        if (!b->esquema) {
            b->arquivo = ctx.pasta.Caminho() / "importacao_extrato.db";
            GuardarPreparado(*b);
        }
    }
    fmt::print("{} statement lines stored over 2024 before the imports\n", ocupadas);
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const auto& a : Ctx().arquivos)
            nomes.push_back(fmt::format("{} {}", b->nome, NomeArquivo(a)));
    ImprimirContraBare(coletor, "operation", nomes, 1.5);
    fmt::print("\n");
    for (const auto& b : Ctx().bases)
        for (const auto& a : Ctx().arquivos) {
            const auto nome = fmt::format("{} {}", b->nome, NomeArquivo(a));
            const auto primeira = coletor.Ms(nome);
            const auto outra = coletor.Ms(nome + " again");
            if (primeira && outra)
                fmt::print("{} again / first: {:.1f} / {:.1f} ms = {:.2f}x (target 0.5x)  {}\n", nome, *outra,
                           *primeira, *outra / *primeira, *outra / *primeira <= 0.5 ? "PASS" : "OVER");
        }
    for (const auto& b : Ctx().bases)
        for (const std::string formato : {"ofx", "cnab"})
            for (const char* lado : {"", " [bare]"}) {
                const auto g =
                    coletor.Ms(fmt::format("{} {} {}{}", b->nome, formato, Ctx().linhasArquivo, lado));
                const auto p =
                    coletor.Ms(fmt::format("{} {} {}{}", b->nome, formato, Ctx().linhasArquivo / 2, lado));
                if (g && p)
                    fmt::print("{} {}{} {} -> {}: {:.2f}x (linear: 2.00x, target 2.4x)  {}\n", b->nome,
                               formato, lado, Ctx().linhasArquivo / 2, Ctx().linhasArquivo, *g / *p,
                               *g / *p <= 2.4 ? "PASS" : "OVER");
            }
    for (const auto& b : Ctx().bases)
        for (const auto& a : Ctx().arquivos) {
            const auto nome = NomeArquivo(a);
            const auto m = b->estados.find(nome);
            const auto z = b->estados.find(nome + " [bare]");
            if (m == b->estados.end() || z == b->estados.end()) continue;
            fmt::print("{} {}: engine {} | bare {} | same rows: {}\n", b->nome, nome, m->second, z->second,
                       m->second == z->second ? "yes" : "NO");
        }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const auto& arquivo : Ctx().arquivos) {
            const auto* a = &arquivo;
            const auto nome = NomeArquivo(*a);
            const auto apagar = [b, a] { ApagarConta(*b, a->contaCtb); };
            Registrar(
                fmt::format("{} {}", b->nome, nome), apagar, [b, a] { Importar(*b, *a); }, true,
                [b, a, nome] { b->estados[nome] = Estado(*b, *a); });
            Registrar(
                fmt::format("{} {} [bare]", b->nome, nome), apagar, [b, a] { ImportarBare(*b, *a); }, true,
                [b, a, nome] { b->estados[nome + " [bare]"] = Estado(*b, *a); });
            Registrar(
                fmt::format("{} {} again", b->nome, nome),
                [b, a] {
                    ApagarConta(*b, a->contaCtb);
                    Importar(*b, *a);
                },
                [b, a] { Reimportar(*b, *a); });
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
    return ExecutarPrograma("bench_importacao_extrato", argc, argv, Rodar);
}
