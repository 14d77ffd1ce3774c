// The previous-chart (I157) maintenance of a company of VORN_BENCH_ROWS analytic accounts (5,000 by default)
// against an ECD file of as many accounts whose descriptions equal the company's once folded (case, accents,
// punctuation), in a SQLite file:
//
// - matching N: PlanoAnteriorI157's matching step alone (the accounts, their balances and the file loaded
//   before the timing): a proposal for every account;
// - matching N [bare]: one hash map of the file's folded descriptions, then a loop over the company's folded
//   descriptions finding each by exact equality (the same pairs);
// - matching N/10: the matching step at a tenth of the accounts, for the growth;
// - save N: PlanoAnteriorI157::Gravar of the proposals plus a second row for three accounts in five (8,000
//   rows at the default size);
// - save N [bare]: the same rows, numbered beforehand, by one prepared INSERT in one transaction.

#include "bench/ApoioBench.h"
#include "core/sped_ecd/PlanoAnteriorI157.h"
#include "core/sped_ecd/nUtilImportacaoArquivoSpedContabil_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <cmath>
#include <fstream>
#include <map>
#include <unordered_map>

namespace {

constexpr std::size_t kContasI157 = 5'000;
constexpr double kAlvoMatchingI157 = 3.0;
constexpr double kAlvoGravarI157 = 1.5;

const char* const kPalavrasI157[] = {"Caixa",      "Bancos",   "Clientes", "Fornecedores",  "Serviços",
                                     "Aplicações", "Impostos", "Salários", "Adiantamentos", "Estoques"};
const char* const kQualificadoresI157[] = {"Nacionais", "do Exterior", "Filial",
                                           "Matriz",    "Curto Prazo", "Longo Prazo"};

// The company's description of account i; the file bears it in upper case without accents.
std::string DescricaoI157(std::size_t i) {
    return fmt::format("{} {} - {:05}", kPalavrasI157[i % 10], kQualificadoresI157[(i / 10) % 6], i + 1);
}

struct BaseI157 {
    std::size_t contas = 0;
    std::filesystem::path banco, arquivo;
    std::unique_ptr<fw::Sessao> sessao;
    fw::TnControleMensagem mensagens;
    std::unique_ptr<vorn::ecd::PlanoAnteriorI157> plano;
    // The pairs (company account, file account) each side found.
    std::map<std::int64_t, std::string> paresProduto, paresBare;
    // Bare matching input, read before the timing.
    std::vector<std::pair<std::string, std::string>> arquivoLido; // description, code
    std::vector<std::pair<std::int64_t, std::string>> empresaLida;
    // The rows the save writes, for the bare inserts.
    struct Linha {
        std::int64_t conta;
        int sequencia;
        std::string classif;
        std::int64_t anterior;
        std::string descr;
        int natureza;
        std::string valor;
    };
    std::vector<Linha> linhas;
    std::string somaProduto, somaBare;
};

struct ContextoI157 {
    bench::PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseI157>> bases;
};

ContextoI157& CtxI157() {
    static ContextoI157 ctx;
    return ctx;
}

void EscreverArquivoI157(const BaseI157& b) {
    std::ofstream f(b.arquivo, std::ios::binary);
    f << "|0000|LECD|01012024|31122024|EMPRESA BENCH LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
         "|0990|2|\n"
         "|I050|01012023|01|S|1|1||ATIVO|\n"
         "|I050|01012023|01|S|2|11|1|CIRCULANTE|\n";
    for (std::size_t i = 0; i < b.contas; ++i)
        f << fmt::format("|I050|01012023|01|A|3|{}|11|{}|\n|I052||1.1.{}|\n", 100000 + i,
                         fw::MaiusculaASCII(vorn::ecd::NormalizarTexto(DescricaoI157(i), true)), i + 1);
    f << "|I150|01012024|31012024|\n";
    for (std::size_t i = 0; i < b.contas; ++i)
        f << fmt::format("|I155|{}||100,00|D|0|0|100,00|D|\n", 100000 + i);
    if (!f) throw std::runtime_error("could not write " + b.arquivo.string());
}

// Company 1 from January 2024: ATIVO, CIRCULANTE and the analytic accounts 1001... under it.
void CriarBaseI157(BaseI157& b) {
    b.banco = CtxI157().pasta.Caminho() / fmt::format("i157_{}.db", b.contas);
    b.arquivo = CtxI157().pasta.Caminho() / fmt::format("ecd_{}.txt", b.contas);
    EscreverArquivoI157(b);
    b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + b.banco.string()));
    b.sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    auto& con = b.sessao->GetConexao();
    fw::GarantirEsquema(con);
    fw::PreencherDemoIrmaos(con);
    fw::Transacao t(con);
    for (const char* tabela : {"CFGEMPRESACTB", "CFGPLANOESPEC", "PLANOESPEC", "PLANOESPECPLANOANTERIOR"})
        con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '0')");
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
    con.ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1 AND "
                      "CODIGOESTAB = 1");
    const auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                     "DESCRCONTA, NATURSALDO) VALUES (1, :c, :t, :cl, :d, 1)");
    conta->BindTodos({1, 1, std::string("1"), std::string("ATIVO")});
    conta->Executar();
    conta->BindTodos({2, 1, std::string("1.01"), std::string("CIRCULANTE")});
    conta->Executar();
    for (std::size_t i = 0; i < b.contas; ++i) {
        conta->BindTodos(
            {static_cast<std::int64_t>(1001 + i), 2, fmt::format("1.01.{:05}", i + 1), DescricaoI157(i)});
        conta->Executar();
    }
    t.Confirmar();
}

// The accounts, their balances and the file loaded; balances of 100.00, the file's (150.00 for the accounts
// that get a second row in the save), stand for the balance engine's, which is not what is measured.
void CarregarI157(BaseI157& b, bool comSegundaLinha = false) {
    b.plano.reset();
    b.mensagens.Limpar();
    fw::EscopoSessao escopo(*b.sessao);
    b.plano = std::make_unique<vorn::ecd::PlanoAnteriorI157>(*b.sessao, b.mensagens);
    vorn::ecd::ParametrosI157 p{.empresa = 1,
                                .estab = 1,
                                .competencia = fw::Data(2024, 1, 1),
                                .tipoProcessamento = 1,
                                .sugerirValores = 1,
                                .arquivo = b.arquivo};
    b.plano->Validar(p);
    if (!b.plano->CarregarSemSugestoes(p)) throw std::runtime_error("the file was refused");
    std::size_t i = 0;
    for (auto& c : b.plano->Contas()) {
        if (c.sintetica) continue;
        c.saldo = fw::Decimal::Parse(comSegundaLinha && i % 5 < 3 ? "150.00" : "100.00");
        ++i;
    }
    if (i != b.contas) throw std::runtime_error(fmt::format("{} analytic accounts loaded", i));
}

void ConferirMatchingI157(BaseI157& b) {
    b.paresProduto.clear();
    for (const auto& l : b.plano->Linhas())
        if (l.novaConta) b.paresProduto.emplace(l.conta, *l.novaConta);
    if (b.paresProduto.size() != b.contas || b.paresProduto != b.paresBare)
        throw std::runtime_error(
            fmt::format("matching: {} pairs, bare {}", b.paresProduto.size(), b.paresBare.size()));
}

void PrepararMatchingBareI157(BaseI157& b) {
    CarregarI157(b);
    b.arquivoLido.clear();
    b.empresaLida.clear();
    auto& ds = b.plano->ContasArquivo();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("Ind_CTA").AsString() == "A")
            b.arquivoLido.emplace_back(ds.FieldByName("Cta").AsString(),
                                       ds.FieldByName("Cod_Cta").AsString());
    for (const auto& c : b.plano->Contas())
        if (!c.sintetica) b.empresaLida.emplace_back(c.conta, c.descricao);
}

void MatchingBareI157(BaseI157& b) {
    std::unordered_map<std::string, std::string> porDescricao;
    porDescricao.reserve(b.arquivoLido.size());
    for (const auto& [descricao, codigo] : b.arquivoLido)
        porDescricao.emplace(vorn::ecd::NormalizarTexto(descricao, true), codigo);
    b.paresBare.clear();
    for (const auto& [conta, descricao] : b.empresaLida)
        if (const auto it = porDescricao.find(vorn::ecd::NormalizarTexto(descricao, true));
            it != porDescricao.end())
            b.paresBare.emplace(conta, it->second);
}

// The proposals made, then a second row of 50.00 for three accounts in five (the first row's 100.00 makes
// the account's 150.00); what was stored before goes.
void PrepararGravarI157(BaseI157& b) {
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1");
    CarregarI157(b, true);
    fw::EscopoSessao escopo(*b.sessao);
    b.plano->SugerirContasAnteriores();
    auto& linhas = b.plano->Linhas();
    const auto propostas = linhas.size();
    for (std::size_t i = 0; i < propostas; ++i) {
        if (i % 5 >= 3) continue;
        auto l = b.plano->NovaLinha(linhas[i].conta);
        l.novaConta = std::to_string(200000 + i);
        l.novaDescr = "OUTRA " + *linhas[i].novaDescr;
        l.novaClassif = "2.1." + std::to_string(i + 1);
        l.novoValor = fw::Decimal::Parse("50.00");
        l.temAlteracao = true;
        linhas.push_back(std::move(l));
    }
    b.plano->SetTeveAlteracao(true);
    b.linhas.clear();
    std::map<std::int64_t, int> sequencias;
    for (const auto& l : linhas)
        b.linhas.push_back({l.conta, ++sequencias[l.conta], l.novaClassif.value_or(""),
                            std::stoll(*l.novaConta), *l.novaDescr, l.novaNatureza.value_or(1),
                            l.novoValor->ToString()});
}

void GravarI157(BaseI157& b) {
    fw::EscopoSessao escopo(*b.sessao);
    b.plano->Gravar();
}

void GravarBareI157(BaseI157& b) {
    const auto db = bench::AbrirSQLiteComoCamada(b.banco);
    bench::ExecSQLite(db.get(), "BEGIN");
    const auto ins = bench::PrepararSQLite(
        db.get(), "INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
                  "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, DATASALDO, NATURSALDO, "
                  "VALORSALDO) VALUES (1, 1, ?, ?, ?, ?, ?, '2023-12-31', ?, ?)");
    for (const auto& l : b.linhas) {
        sqlite3_bind_int64(ins.get(), 1, l.conta);
        sqlite3_bind_int(ins.get(), 2, l.sequencia);
        sqlite3_bind_text(ins.get(), 3, l.classif.c_str(), static_cast<int>(l.classif.size()), SQLITE_STATIC);
        sqlite3_bind_int64(ins.get(), 4, l.anterior);
        sqlite3_bind_text(ins.get(), 5, l.descr.c_str(), static_cast<int>(l.descr.size()), SQLITE_STATIC);
        sqlite3_bind_int(ins.get(), 6, l.natureza);
        sqlite3_bind_text(ins.get(), 7, l.valor.c_str(), static_cast<int>(l.valor.size()), SQLITE_STATIC);
        if (sqlite3_step(ins.get()) != SQLITE_DONE) bench::FalhaSQLite(db.get());
        sqlite3_reset(ins.get());
    }
    bench::ExecSQLite(db.get(), "COMMIT");
}

std::string SomaGravadaI157(BaseI157& b) {
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "SELECT COUNT(*), SUM(CONTACTB + SEQUENCIA), SUM(VALORSALDO), SUM(CONTACTBANTERIOR) FROM "
        "PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1");
    return fmt::format("{} rows, {} keys, {} total, {} previous accounts", rs->Valor(0, 0).AsString(),
                       rs->Valor(0, 1).AsString(), rs->Valor(0, 2).AsDecimal().ToString(),
                       rs->Valor(0, 3).AsString());
}

std::string MsI157(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirI157(const bench::Coletor& coletor) {
    const auto n = CtxI157().bases.front()->contas;
    bench::ImprimirContraBare(coletor, "I157 matching", {fmt::format("matching {}", n)}, kAlvoMatchingI157);
    bench::ImprimirContraBare(coletor, "I157 save", {fmt::format("save {}", n)}, kAlvoGravarI157);
    const auto g = coletor.Ms(fmt::format("matching {}", n));
    const auto p = coletor.Ms(fmt::format("matching {}", n / 10));
    const double nlogn = static_cast<double>(n) * std::log2(static_cast<double>(n)) /
                         (static_cast<double>(n / 10) * std::log2(static_cast<double>(n / 10)));
    fmt::print("\nmatching growth: {} ms at {}, {} ms at {}: {}, n log n {:.2f}x\n", MsI157(p), n / 10,
               MsI157(g), n, g && p ? fmt::format("{:.2f}x", *g / *p) : "", nlogn);
    for (const auto& b : CtxI157().bases)
        if (!b->somaProduto.empty())
            fmt::print("save {}: {} (bare: {})\n", b->contas, b->somaProduto, b->somaBare);
}

void RegistrarI157(BaseI157& b, bool comBare) {
    const auto n = b.contas;
    if (comBare)
        bench::Registrar(
            fmt::format("matching {} [bare]", n), [&b] { PrepararMatchingBareI157(b); },
            [&b] { MatchingBareI157(b); });
    bench::Registrar(
        fmt::format("matching {}", n), [&b] { CarregarI157(b); },
        [&b] {
            fw::EscopoSessao escopo(*b.sessao);
            b.plano->SugerirContasAnteriores();
        },
        false,
        [&b, comBare] {
            if (comBare) ConferirMatchingI157(b);
        });
    if (!comBare) return;
    bench::Registrar(
        fmt::format("save {}", n), [&b] { PrepararGravarI157(b); }, [&b] { GravarI157(b); }, false,
        [&b] { b.somaProduto = SomaGravadaI157(b); });
    bench::Registrar(
        fmt::format("save {} [bare]", n),
        [&b] {
            PrepararGravarI157(b);
            b.plano.reset();
        },
        [&b] { GravarBareI157(b); }, false,
        [&b] {
            b.somaBare = SomaGravadaI157(b);
            if (b.somaBare != b.somaProduto)
                throw std::runtime_error("the save and the bare inserts wrote different rows");
        });
}

int RodarPlanoAnteriorI157(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    auto& c = CtxI157();
    const auto n = bench::LinhasPedidas(kContasI157);
    for (const auto tamanho : {n, n / 10}) {
        c.bases.push_back(std::make_unique<BaseI157>());
        c.bases.back()->contas = tamanho;
        CriarBaseI157(*c.bases.back());
    }
    // The tenth is only for the growth: no bare side, no save.
    RegistrarI157(*c.bases[1], false);
    RegistrarI157(*c.bases[0], true);
    bench::RodarEImprimir(ImprimirI157);
    for (auto& b : c.bases) {
        b->plano.reset();
        b->sessao.reset();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_plano_anterior_i157", argc, argv, RodarPlanoAnteriorI157);
}
