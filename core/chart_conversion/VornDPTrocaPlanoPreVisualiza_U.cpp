/*
 * Previews how a company's balances would look after its own accounts are carried to a standard
 * chart. For each company picked, a relation file supplies old and new account pairs, a trial
 * balance run for the period supplies the amounts, and accounts mapped to the same standard
 * account are added together. Synthetic accounts above them are then built from the accumulated
 * amounts, and the sorted rows fill one declared dataset. That dataset is reused from company to
 * company, so its rows must be copied out before the next company starts. The queries written here
 * only read the database.
 */
#include "core/chart_conversion/VornDPTrocaPlanoPreVisualiza_U.h"

#include "entries/managerial_balances/VornDPConsultaBalanceteMovimento_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;
using ValoresTPP = TVornDPTrocaPlanoPreVisualiza::ValoresTPP;

// The order is the contract: position i here names the column stored at position i of ValoresTPP,
// both when the trial balance is read and when the preview rows are written. Reordering or
// resizing one without the other would put amounts under the wrong heading or index past the end.
constexpr const char* kCamposValorTPP[] = {"SaldoAnterior", "Debito", "Credito", "Movimento", "SaldoAtual"};

// Gives the five amount columns the same precision and mask, with two decimals and negatives in
// parentheses: -1234.5 shows as (1,234.50) under US separators.
fw::CampoResultado ValorTPP(const char* nome, const char* caption) {
    return {.nome = nome,
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 18,
            .escala = 2,
            .caption = caption,
            .formato = "#,##0.00;(#,##0.00);#,##0.00"};
}

// The result field names are looked up as text by the constructor and by ExecutarEmpresa, so
// renaming one here means changing it there too. The rows mix synthetic accounts with the accounts
// beneath them, so a plain column sum would count the same amounts more than once.
const fw::DeclaracaoProcesso kDeclDPTrocaPlanoPreVisualiza{
    .caption = "Converter Plano Específico para Padrão",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe as empresas para converter o plano específico",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoPadrao",
               .hint = "Informe o plano padrao para converter o plano específico",
               .dicionario = "CODIGOPADRAO",
               .requerido = true},
              {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA"},
              {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA"},
              {.alias = "pDiretorioTemp", .caption = "Arquivo de Pré-Visualização", .salvar = false},
              {.alias = "pTeveAlteracao", .padrao = "0", .visivel = false, .salvar = false}},
    .resultados =
        {{.nome = "cdsPreVisualiza",
          .campos =
              {{.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "NovaContaCtb", .tipo = TipoCampo::Largeint, .caption = "Nova Conta"},
               {.nome = "TipoConta", .tipo = TipoCampo::Smallint},
               {.nome = "TipoContaDes", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
               {.nome = "ClassifConta", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Descrição"},
               ValorTPP("SaldoAnterior", "Saldo Anterior"),
               ValorTPP("Debito", "Debito"),
               ValorTPP("Credito", "Credito"),
               ValorTPP("Movimento", "Movimento"),
               ValorTPP("SaldoAtual", "Saldo Atual"),
               {.nome = "Style", .tipo = TipoCampo::Smallint}},
          .totaisGrade = false}},
    // After the swap's own entry (order 20): the joined menu keeps one entry of a caption, and it must be the
    // swap, which opens this preview; ordered first, the preview hid the swap from every menu.
    .menus = {{.categoria = "15 Utilitários\\100 Plano de Contas",
               .caption = "Converter Plano Específico para Padrão",
               .ordem = 21,
               .controlaDireito = false}},
};

// One account of the standard chart, held by value in both lookup maps, so the query result need
// not outlive the loading loop.
struct ContaPadraoTPP {
    std::int64_t conta = 0;
    int tipo = 1;
    std::string classif;
    std::string descr;
};

// One output row, either a target account with its merged amounts or a synthetic ancestor. classif
// and descr stay empty when the target account is not found in the standard chart under the same
// type; the row is still shown.
struct LinhaTPP {
    std::int64_t conta = 0;
    std::int64_t nova = 0;
    int tipo = 2;
    std::string tipoDes;
    std::string classif;
    std::string descr;
    ValoresTPP valores{};
};

// Adds position by position into the first argument, so previous balance, debit, credit, movement
// and current balance accumulate independently.
void SomarTPP(ValoresTPP& a, const ValoresTPP& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
}

// Drops only dots, slashes and hyphens, so 12.345/6-7 becomes 1234567. Letters, spaces and other
// characters pass through, and the caller has to check for them.
std::string DigitosTPP(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != '.' && c != '/' && c != '-') r += c;
    return r;
}

} // namespace

// The three hidden columns are still filled for every row; they are only kept out of the grid.
TVornDPTrocaPlanoPreVisualiza::TVornDPTrocaPlanoPreVisualiza(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTrocaPlanoPreVisualiza) {
    auto& ds = Resultado("cdsPreVisualiza");
    for (const char* c : {"ContaCtb", "TipoConta", "Style"})
        ds.FieldByName(c).SetVisible(false);
}

std::filesystem::path TVornDPTrocaPlanoPreVisualiza::ArquivoPreVisualiza(int empresa, int padrao) {
    // A path typed by the user wins over the derived one, and is then the same for every company
    // of the run, since neither the company nor the chart enters into it.
    const auto texto = fw::Trim(Param("pDiretorioTemp").GetAsString());
    if (!texto.empty()) return fw::CaminhoDentroDe(fw::PegarPastaDados(), texto);
    // The folder the swap writes its relation file to, named after the company's tax number.
    const auto v =
        fw::TnDMSQLDataSet(GetSessao().GetConexao())
            .PegarValorCampo("ESTAB", "INSCRFEDERAL",
                             "CODIGOEMPRESA = :e AND CODIGOESTAB = (SELECT MIN(CODIGOESTAB) FROM ESTAB "
                             "WHERE CODIGOEMPRESA = :e)",
                             {Variant(empresa)});
    // The number becomes a folder name, so a null or empty one, or one holding anything but
    // letters and digits after the punctuation is gone, is replaced by the company code: company 7
    // then uses Empresa_7.
    auto digitos = v.IsNull() ? std::string() : DigitosTPP(v.AsString());
    if (digitos.empty() ||
        !std::all_of(digitos.begin(), digitos.end(), [](unsigned char ch) { return std::isalnum(ch); }))
        digitos = fmt::format("{}", empresa);
    return fw::CaminhoDentroDe(fw::PegarPastaDados(), std::filesystem::path("temp") / "TrocaPlano" /
                                                          ("Empresa_" + digitos) / "PreVisualiza" /
                                                          fmt::format("PreVisualiza_{}.xml", padrao));
}

void TVornDPTrocaPlanoPreVisualiza::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const int padrao = Param("pCodigoPadrao").GetAsInteger();
    // A file outside the data folder stops the run before any company is read.
    if (const auto texto = fw::Trim(Param("pDiretorioTemp").GetAsString()); !texto.empty())
        fw::CaminhoDentroDe(fw::PegarPastaDados(), texto);
    // The lambda is run for a company at a time and captures the chart code by value; all
    // companies share the one declared dataset passed here.
    FResultados.Executar(*this, Resultado("cdsPreVisualiza"), Param("pCodigoEmpresa").GetAsString(),
                         [this, padrao](int empresa) { ExecutarEmpresa(empresa, padrao); });
    // Publishing comes after the company loop, when the results created by ExecutarEmpresa are
    // complete. Companies without rows created none, which is what the null test below relies on.
    FResultados.Publicar(*this);
    // A preview that found nothing says so, and shows no tab.
    if (FResultados.Atual() == nullptr)
        MsgTree(fw::TipoMensagem::Aviso, "Nenhuma conta relacionada tem saldo ou movimento no período.");
}

// The company's preview into the declared result, then into its own result when it has rows.
void TVornDPTrocaPlanoPreVisualiza::ExecutarEmpresa(int empresa, int padrao) {
    auto& con = GetSessao().GetConexao();

    // The relation file: company account, standard account, account type (by position).
    fw::TnClientDataSet relacao("cdsRelacaoPreVisualiza");
    fw::CarregarXML(relacao, ArquivoPreVisualiza(empresa, padrao));
    // Columns are read by position, and the first two are indispensable: the old account and the
    // new one. This test keeps the indexing further down within bounds.
    if (relacao.Fields().size() < 2)
        throw fw::ENError("O arquivo não é um relacionamento de troca de plano.");
    // The short relation file (the swap's own, without the account type) takes the type from the chart.
    std::map<std::int64_t, int> tiposDoPlano;
    // With six or more columns the type is read from the sixth, so the chart query is needed only
    // for the shorter layout. A null type in the chart counts as 2, analytic.
    if (relacao.Fields().size() < 6) {
        const auto rsTipos = fw::ExecutarSQL(
            con, "SELECT CONTACTB, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e", {Variant(empresa)});
        for (const auto& l : rsTipos->Linhas())
            tiposDoPlano[l[0].AsInt64()] = l[1].IsNull() ? 2 : l[1].AsInt();
    }

    // The trial balance of the period, first row per (type letter, account).
    std::map<std::pair<std::string, std::int64_t>, ValoresTPP> balancete;
    {
        // The trial balance process runs as a separately named instance, and the guard declared
        // next destroys it on leaving this block, including when an exception is thrown.
        // Everything needed from it must therefore be copied into balancete before the block ends.
        auto& motor = fw::CriarDMComo<TVornDPConsultaBalanceteMovimento>("TVornDPConsultaBalanceteMovimento",
                                                                         nullptr, "TrocaPlanoPreVisualiza");
        struct Destruir {
            ~Destruir() { fw::DestruirDM("TVornDPConsultaBalanceteMovimento", "TrocaPlanoPreVisualiza"); }
        } destruir;
        motor.LimparParamsINI();
        // A blank date opens that end of the period: with both blank the balance runs from
        // 01/01/1899 to 31/12/2100.
        const auto data = [&](const char* alias, const char* padraoData) {
            const auto t = fw::Trim(Param(alias).GetAsString());
            return t.empty() ? std::string(padraoData) : t;
        };
        std::vector<std::pair<std::string, std::string>> parametros{
            {"pCodigoEmpresa", std::to_string(empresa)},
            {"pCodigoEstab", ""},
            {"pDataInicial", data("pDataInicial", "01/01/1899")},
            {"pDataFinal", data("pDataFinal", "31/12/2100")},
            {"pTipoConsultaBalancete", "1"},
            {"pQuebrarMovPeriodo", "0"},
            {"pGerarCentroCusto", "0"},
            {"pImpSaldoZero", "0"},
            {"pTipoSaldoCtb", "0"},
            {"pRelacionarEstab", "0"},
            {"pDemonstrarUsuario", "0"},
            {"pDetalharClienteFornecedor", "1"},
            {"pGerarMoedaFuncionalEmReais", "0"},
            {"pCodigoMoeda", ""},
            {"pCodigoIdioma", ""}};
        // Parameters the process does not declare are skipped rather than looked up.
        for (const auto& [alias, valor] : parametros)
            if (motor.TemParam(alias)) motor.Param(alias).SetValue(valor);
        motor.Executar();
        // The trial balance's own failures are the preview's.
        const auto& m = motor.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz))
            if (m.GetNo(no).tipo == fw::TipoMensagem::Erro) MsgTree(0, m.GetNo(no).texto);
        // Without an open dataset the map stays empty, so each related account is dropped later
        // and the company yields no rows.
        if (auto* ds = motor.RetornaDataSet(); ds != nullptr && ds->Active()) {
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const auto& codigo = ds->FieldByName("CodigoConta");
                // Rows without an account code cannot be matched to the relation file.
                if (codigo.IsNull()) continue;
                ValoresTPP v{};
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const auto& f = ds->FieldByName(kCamposValorTPP[i]);
                    v[i] = f.IsNull() ? fw::Decimal() : f.AsDecimal();
                }
                // emplace leaves an existing key alone, so when a type letter and account repeat,
                // the first row's amounts stand and later ones are not added. The letter is
                // trimmed because the lookup further down uses a bare S or A.
                balancete.emplace(
                    std::make_pair(fw::Trim(ds->FieldByName("TipoConta").AsString()), codigo.AsInt64()), v);
            }
        }
    }

    // The standard chart.
    std::map<std::pair<int, std::int64_t>, ContaPadraoTPP> porConta;
    // The same accounts by type and classification, used to find the synthetic account that owns a
    // parent classification.
    std::map<std::pair<int, std::string>, ContaPadraoTPP> porClassif;
    const auto rsLaco2 =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOPADRAO "
                        "WHERE CODIGOPADRAO = :p ORDER BY 1",
                        {Variant(padrao)});
    for (const auto& l : rsLaco2->Linhas()) {
        // A null type is taken as 1, synthetic, unlike the relation side, where a missing type
        // falls back to 2.
        ContaPadraoTPP c{l[0].AsInt64(), l[1].IsNull() ? 1 : l[1].AsInt(),
                         l[2].IsNull() ? "" : l[2].AsString(), l[3].IsNull() ? "" : l[3].AsString()};
        porConta.emplace(std::make_pair(c.tipo, c.conta), c);
        // The query is ordered by account, so if two accounts of one type share a classification,
        // the lowest account number is kept.
        porClassif.emplace(std::make_pair(c.tipo, c.classif), c);
    }

    // Keyed by the new account, which is what merges several old accounts into one row.
    std::map<std::int64_t, LinhaTPP> linhas;
    std::vector<std::string> classifs;
    // Amounts by classification of the target, kept apart from the rows so that each ancestor can
    // be totalled by a scan of classifications.
    std::map<std::string, ValoresTPP> movimentacao;
    const auto fs = relacao.Fields();
    for (relacao.First(); !relacao.Eof(); relacao.Next()) {
        // A pair missing either side has nothing to convert.
        if (fs[0].IsNull() || fs[1].IsNull()) continue;
        const auto conta = fs[0].AsInt64();
        const auto nova = fs[1].AsInt64();
        // Analytic is the default when neither the file nor the company's chart tells the type.
        int tipo = 2;
        if (fs.size() >= 6)
            tipo = fs[5].IsNull() ? 2 : static_cast<int>(fs[5].AsInt64());
        else if (const auto t = tiposDoPlano.find(conta); t != tiposDoPlano.end())
            tipo = t->second;
        // Translates the numeric type into the trial balance's letter; everything other than 1 is
        // looked up as A.
        const std::string letra = tipo == 1 ? "S" : "A";
        const auto b = balancete.find({letra, conta});
        if (b == balancete.end()) continue;
        // An account is dropped only when all five amounts are zero. One that opened with 100 and
        // was credited 100 ends at zero but stays, because its other columns are not.
        if (std::all_of(b->second.begin(), b->second.end(), [](const fw::Decimal& d) { return d.IsZero(); }))
            continue;
        // The first old account creates the row and later ones add to it: if 101 and 102 both map
        // to 500 with debits of 30 and 20, row 500 shows 50. The conta field keeps the last one
        // processed.
        auto& linha = linhas[nova];
        linha.conta = conta;
        linha.nova = nova;
        linha.tipo = tipo;
        // The target must exist in the standard chart with the same type as the related account,
        // not merely the same number.
        if (const auto p = porConta.find({tipo, nova}); p != porConta.end()) {
            linha.classif = p->second.classif;
            // Indents the description by the length of the classification, giving the tree look:
            // 1.1.01 puts six spaces before the text.
            linha.descr = std::string(linha.classif.size(), ' ') + p->second.descr;
        }
        linha.tipoDes = letra;
        SomarTPP(linha.valores, b->second);
        // Each classification enters once, so its ancestors are climbed once however many accounts
        // share it. Rows without a classification have no ancestors to climb.
        if (!fw::Trim(linha.classif).empty() &&
            std::find(classifs.begin(), classifs.end(), linha.classif) == classifs.end())
            classifs.push_back(linha.classif);
        SomarTPP(movimentacao[linha.classif], b->second);
    }

    // Synthetic ancestors of the standard chart, once each, with the totals of their subtree.
    const auto temClassif = [&](const std::string& c) {
        // Checked so that an ancestor already present as a converted row is not added a second
        // time as a generated one.
        return std::any_of(linhas.begin(), linhas.end(),
                           [&](const auto& l) { return l.second.classif == c; });
    };
    std::vector<LinhaTPP> sinteticas;
    for (const auto& c : classifs) {
        // Climbs a level at a time until nothing is left, 1.1.01 leading to 1.1 and then 1. The
        // continue below skips only the current level; the climb goes on, so a gap in the chart
        // does not hide the levels above it.
        for (auto pai = fw::RetirarUltimoNivelClassificacao(c); !pai.empty();
             pai = fw::RetirarUltimoNivelClassificacao(pai)) {
            const auto p = porClassif.find({1, pai});
            if (p == porClassif.end() || temClassif(pai) ||
                std::any_of(sinteticas.begin(), sinteticas.end(),
                            [&](const auto& s) { return s.classif == pai; }))
                continue;
            LinhaTPP s{.conta = p->second.conta,
                       .nova = p->second.conta,
                       .tipo = 1,
                       .tipoDes = "S",
                       .classif = pai,
                       .descr = std::string(pai.size(), ' ') + p->second.descr};
            // The total is taken from movimentacao and not from rows already generated, so an
            // intermediate synthetic row is not counted again in the one above it.
            for (const auto& [classif, v] : movimentacao)
                if (classif == pai || fw::EhSubordinada(classif, pai)) SomarTPP(s.valores, v);
            sinteticas.push_back(std::move(s));
        }
    }
    // The rows are moved out of linhas and sinteticas here, so neither those containers nor
    // temClassif may be relied on afterwards.
    std::vector<LinhaTPP> todas;
    for (auto& [nova, l] : linhas)
        todas.push_back(std::move(l));
    for (auto& s : sinteticas)
        todas.push_back(std::move(s));
    // Classification is compared as text, which puts a parent before its children, since 1.1 is a
    // prefix of 1.1.01, but also 1.10 before 1.2. Within one classification synthetic comes before
    // analytic, then the lower account. Rows without a classification come first.
    std::stable_sort(todas.begin(), todas.end(), [](const LinhaTPP& a, const LinhaTPP& b) {
        return std::tie(a.classif, a.tipo, a.nova) < std::tie(b.classif, b.tipo, b.nova);
    });

    auto& ds = Resultado("cdsPreVisualiza");
    // Clears the rows left by the previous company, which were already copied to its own result.
    ds.EmptyDataSet();
    ds.DisableControls();
    for (const auto& l : todas) {
        ds.Append();
        ds.FieldByName("ContaCtb").SetValue(Variant(l.conta));
        ds.FieldByName("NovaContaCtb").SetValue(Variant(l.nova));
        ds.FieldByName("TipoConta").SetValue(Variant(l.tipo));
        ds.FieldByName("TipoContaDes").SetValue(Variant(l.tipoDes));
        // Empty text is stored as null, so an account not found in the standard chart shows blank
        // cells.
        ds.FieldByName("ClassifConta").SetValue(l.classif.empty() ? Variant() : Variant(l.classif));
        ds.FieldByName("DescrConta").SetValue(l.descr.empty() ? Variant() : Variant(l.descr));
        for (std::size_t i = 0; i < l.valores.size(); ++i)
            ds.FieldByName(kCamposValorTPP[i]).SetValue(Variant(l.valores[i]));
        // Marks synthetic rows with 1 and analytic rows with 0.
        ds.FieldByName("Style").SetValue(Variant(l.tipoDes == "S" ? 1 : 0));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
    // NovoCds is called only when there are rows, so an empty company gets no result of its own,
    // and a run where all are empty ends in the warning of ExecutarProcesso.
    if (!ds.IsEmpty()) CopiarParaResultadoConsulta(ds, FResultados.NovoCds(empresa));
}

// Runs during static initialisation and registers the process under its class name, together with
// the actions derived from the declaration; the name is text and must follow any renaming of the
// class.
static const fw::RegistrarClasse<TVornDPTrocaPlanoPreVisualiza> regDPTrocaPlanoPreVisualiza{
    "TVornDPTrocaPlanoPreVisualiza", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTrocaPlanoPreVisualiza, "TVornDPTrocaPlanoPreVisualiza")};

} // namespace vorn
