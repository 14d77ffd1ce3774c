// New company-chart accounts of imports and integrations go through the chart's register: on every road an
// account the register refuses (a classification past the group's mask, one without its title, a link to a
// record that does not exist, a company the user may not see) stops the run naming the account and the field
// by its caption, and nothing of the run stays; a valid account is created.

#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/ControleWizardAvulso.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 1: every group masked 9.9.9.99; titles 1, 1.1, 1.1.2, 1.1.3, 1.1.3.01 (at the mask's last level),
// 1.1.4, 2, 2.1, 2.1.1; clients 1.1.2.01 and suppliers 2.1.1.01 numbered in group 3 (100..199, 200..299);
// persons 901 and 902 without reservations.
class AmbienteContasNovas {
public:
    // Puts company 1 into a known state on top of the demo data: its accounting rows are deleted,
    // then its configuration, number ranges, two persons and nine titles are written, and the
    // dialogs are replaced by scripted ones. A rule changes one of these rows afterwards to make
    // an account unacceptable.
    AmbienteContasNovas() {
        for (const char* t : {"CFGEMPRESACTB", "CFGPLANOESPEC", "PLANOESPEC", "PESSOACONTACTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", t));
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '0')");
        std::string colunas = "CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC";
        std::string valores = "1, 3, '1.1.2.01', '2.1.1.01'";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
            valores += fmt::format(", '9.9.9.99', {}, {}", n % 2 == 1 ? 1 : -1, fw::demo::TipoGrupoDemo(n));
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        fw::Merge(con, "GRUPESSOA", {"CODIGOGRUPESSOA"},
                  {{"CODIGOGRUPESSOA", 3},
                   {"DESCRGRUPESSOA", "Geral"},
                   {"INTCONTACLIINI", 100},
                   {"INTCONTACLIFIM", 199},
                   {"INTCONTAFORINI", 200},
                   {"INTCONTAFORFIM", 299}});
        fw::Merge(con, "CFGEMPRESAGEM", {"CODIGOEMPRESA"},
                  {{"CODIGOEMPRESA", 1}, {"USAGRUPESSOAPADRAO", "0"}});
        for (const auto& [pessoa, nome] : {std::pair{901, "Ana Reis"}, std::pair{902, "Bruno Lima"}})
            fw::Merge(con, "PESSOA", {"CODIGOPESSOA"}, {{"CODIGOPESSOA", pessoa}, {"NOMEPESSOA", nome}});
        // The titles take numbers 1 to 9, so the first free number for an imported account is 10,
        // and the last test can leave the titles out with CONTACTB > 9.
        for (const auto& [conta, classif] : std::vector<std::pair<int, const char*>>{{1, "1"},
                                                                                     {2, "1.1"},
                                                                                     {3, "1.1.2"},
                                                                                     {4, "1.1.3"},
                                                                                     {5, "1.1.3.01"},
                                                                                     {6, "1.1.4"},
                                                                                     {7, "2"},
                                                                                     {8, "2.1"},
                                                                                     {9, "2.1.1"}})
            Titulo(conta, classif);
        // The raw pointer is taken before the move, since the session owns the dialogs from then
        // on; PlanoDoArquivo queues its answer through it.
        auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = roteiro.get();
        sessao.SetDialogos(std::move(roteiro));
    }

    // Accounts, reservations and file relations of company 1.
    std::vector<std::string> Estado() {
        // Flattens three queries into one list of text rows, so a run is judged by comparing the
        // list before and after. The fixed ordering keeps equal contents equal, and a NULL reads
        // as "-", which tells it from an empty text. A person with only a client account 100 would
        // read "901 100 -".
        std::vector<std::string> r;
        for (const char* sql :
             {"SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1",
              "SELECT CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR FROM PESSOACONTACTB WHERE CODIGOEMPRESA = 1 "
              "ORDER BY 1",
              "SELECT CONTACTBARQUIVO, CONTACTBESPEC FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1 ORDER BY "
              "1"}) {
            const auto rs = con.ExecuteQuery(sql);
            for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
                std::string linha;
                for (std::size_t j = 0; j < rs->QtdColunas(); ++j)
                    linha += (j ? " " : "") + (rs->Valor(i, j).IsNull() ? "-" : rs->Valor(i, j).AsString());
                r.push_back(linha);
            }
        }
        return r;
    }

    // ---- The roads; each answers its refusal, empty when it took the run ----

    std::string ContasDasPessoas() {
        // The supplier row goes in first: when only the client classification is bad, account 200
        // is acceptable and account 100 is the one refused, so an unchanged database shows that
        // the acceptable one did not stay either. With a bad plan link it is 200 that gets named.
        return Recusa([&] {
            fw::TnDMContaCtbPessoa contas(con);
            contas.SetCodigoEmpresa(1);
            contas.AdicionarLinha(902, 200, fw::kPessoaFornecedor);
            contas.AdicionarLinha(901, 100, fw::kPessoaCliente);
            contas.CriarContaCtb();
        });
    }

    std::string NovaContaDaPessoa() {
        // Asks for one client account; no number is passed, and with the client range of group 3
        // unused the refusals name 100, its first number.
        return Recusa([&] { fw::GerarNovaContaCtbParaPessoa(con, 1, 901, "C"); });
    }

    // Two file accounts, "A1" under 1.1.4 and "A2" under `sinteticaA2`, related first.
    std::string ContasSobSinteticas() {
        auto ds = std::make_unique<fw::TnClientDataSet>();
        ecd::ImportacaoECDFactory()->DataSetECD(*ds)->CriarCampos();
        ds->CreateDataSet();
        int ordem = 0;
        for (const auto& [codigo, ind, conta] : std::vector<std::tuple<std::string, std::string, int>>{
                 {"S", "1", 0}, {"A1", "2", 6}, {"A2", "2", sinteticaA2}}) {
            ds->Append();
            ds->FieldByName("CodigoEmpresa").SetValue(Variant(1));
            ds->FieldByName("CodigoEstab").SetValue(Variant(1));
            ds->FieldByName("Ordem").SetValue(Variant(ordem++));
            ds->FieldByName("Cod_Cta").SetValue(Variant(codigo));
            ds->FieldByName("Cod_Cta_Sup").SetValue(Variant(codigo == "S" ? "" : "S"));
            ds->FieldByName("Ind_Cta").SetValue(Variant(ind));
            ds->FieldByName("Cta").SetValue(Variant(codigo == "A2" ? descricaoA2 : "CONTA " + codigo));
            if (conta != 0) ds->FieldByName("ContaCtb").SetValue(Variant(conta));
            ds->FieldByName("Operacao").SetValue(Variant(conta != 0 ? 1 : 2));
            ds->FieldByName("CodigoPadrao").SetValue(Variant("-1"));
            ds->Post();
        }
        fw::ControleWizardAvulso c;
        c.SetParametro("pImportarPlanoEspec", "1");
        c.SetParametro("pCodigoPadrao", "-1");
        // The relation step runs outside Recusa, so whatever it writes is already part of `antes`,
        // the user is not yet restricted, and a failure in it escapes to the test instead of
        // counting as a refusal.
        ecd::ImportacaoECDFactory()->RelacionamentoPlano()->DataSet(*ds).WizardControl(c).Gravar();
        return Recusa([&] {
            ecd::ImportacaoECDFactory()
                ->RelacionamentoContaSintetica(c)
                ->WizardControl(c)
                .DataSet(*ds)
                .Executar();
        });
    }

    // The chart of a file replacing the company's: a title, a sub-title and an account.
    std::string PlanoDoArquivo() {
        std::string texto =
            "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
            "|0990|2|\n";
        // One I050 record per account, parent before child; the last reads
        // |I050|01012024|01|A|3|1.1.01|1.1|CAIXA|. With descricaoCaixa emptied, only its final
        // name field goes blank.
        for (const auto& [ind, nivel, conta, sup, nome] :
             std::vector<std::tuple<const char*, int, const char*, const char*, const char*>>{
                 {"S", 1, "1", "", "ATIVO"},
                 {"S", 2, "1.1", "1", "CIRCULANTE"},
                 {"A", 3, "1.1.01", "1.1", descricaoCaixa.c_str()}})
            texto += fmt::format("|I050|01012024|01|{}|{}|{}|{}|{}|\n", ind, nivel, conta, sup, nome);
        fw::ControleWizardAvulso c;
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"pCodigoEmpresa", "1"},
                 {"pCodigoEstab", "1"},
                 {"pDataInicial", "01/01/2024"},
                 {"pDataFinal", "31/12/2024"},
                 {"pImportarLctos", "1"},
                 {"pImplantarSaldos", "0"},
                 {"pAtualizarCadastroHist", "0"},
                 {"pImportarDadosPlanoAnterior", "2"},
                 {"pImportarPlanoEspec", "1"},
                 {"pCodigoPadrao", "-1"},
                 {"pDefinirMascara", "0"},
                 {"pCaminhoArquivo", pasta.Criar("ecd.txt", vorn::ecd::CompletarArquivoECD(texto)).string()}})
            c.SetParametro(k, v);
        // The establishment gets the registration number of the file's 0000 record, written with
        // punctuation, so that the two agree.
        con.ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1 AND "
                          "CODIGOESTAB = 1");
        fw::Merge(con, "GRUPESSOA", {"CODIGOGRUPESSOA"},
                  {{"CODIGOGRUPESSOA", 1}, {"DESCRGRUPESSOA", "Padrão"}});
        dialogos->Responder("ImportacaoECDExcluirPlano", 0);
        return Recusa([&] {
            ecd::ImportacaoECDFactory()->ImportacaoParcial(c)->WizardControl(c).CriarDataSet().Executar();
        });
    }

    // Writes one account of type 1, a title, where the accounts made by the roads come out as type
    // 2. The merge is keyed by company and account number; apart from number, classification and
    // description, the columns are the same for all nine titles.
    void Titulo(int conta, const char* classif) {
        fw::Merge(con, "PLANOESPEC", {"CODIGOEMPRESA", "CONTACTB"},
                  {{"CODIGOEMPRESA", 1},
                   {"CONTACTB", conta},
                   {"TIPOCONTA", 1},
                   {"CLASSIFCONTA", classif},
                   {"DESCRCONTA", fmt::format("Título {}", classif)},
                   {"TIPOCONTACALC", 1},
                   {"EMITIRBALANCO", 1},
                   {"NATURSALDO", 1},
                   {"CTRLSALDO", 1},
                   {"TIPOCOTACAO", 1},
                   {"COTACAO", 1},
                   {"CONTAIMOB", "0"},
                   {"NATURIMOB", 1},
                   {"TIPOENCARGO", 1},
                   {"TAXAENCARGO", 0},
                   {"LIMITEENCARGO", 0},
                   {"TIPOCONTROLECONTABIL", "LN"},
                   {"AJUSTEVALORPRESENTE", "0"},
                   {"AJUSTEPATRIMONIAL", "0"},
                   {"IMPAIRMENT", "0"}});
    }

    // The module libraries hold the chart's register: loaded as the program loads them.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // Members are built in this order and destroyed in reverse: the module libraries above load
    // before the database and session exist and are released after them, and con is taken from a
    // session already constructed. Moving a line changes that.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::teste::PastaTemporaria pasta;
    int sinteticaA2 = 6;
    // Emptied by a rule to send in an account without a description; the road reads it while
    // building its data, so it must be changed before the call.
    std::string descricaoA2 = "CONTA A2";
    std::string descricaoCaixa = "CAIXA";
    // The user sees company 2 alone from the road's step on.
    bool soOutraEmpresa = false;
    // What the road's step found.
    std::vector<std::string> antes;

private:
    // Runs a road's step and turns the outcome into text: the exception's message, or an empty
    // string when nothing was thrown. The snapshot comes after the preparations but before the
    // step, and the user is restricted only then, so that building the road's data is not affected
    // by the restriction.
    template <class F> std::string Recusa(F&& caminho) {
        antes = Estado();
        if (soOutraEmpresa) sessao.GetUsuario().empresas = {{2}};
        try {
            caminho();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
};

enum class CaminhoContas { Pessoas, NovaPessoa, Sinteticas, PlanoArquivo };

struct CaminhoContasNovas {
    CaminhoContas caminho;
    const char* nome;
};

// The test walks this list for every rule. A new road needs a row here, an entry in each rule,
// without which the lookup fails, and a case in the switch, without which the result stays empty
// and looks like a run that was taken.
const CaminhoContasNovas kCaminhosContasNovas[] = {
    {CaminhoContas::Pessoas, "persons' accounts (company chart lookup, balances by person)"},
    {CaminhoContas::NovaPessoa, "a person's new account (FPA integration)"},
    {CaminhoContas::Sinteticas, "ECD import, accounts under synthetic ones"},
    {CaminhoContas::PlanoArquivo, "ECD import, the company chart from the file"},
};

// What one rule expects of one road. The test tries the outcomes in a fixed order: not applicable,
// then a whole message before any account, then an empty `registro` meaning success, and last a
// refusal that starts with `registro` and contains the `trechos`. A default value therefore stands
// for a valid account. Designated initializers must follow the order of the fields.
struct RecusaContasNovas {
    // Why the road cannot make such an account; empty when it can.
    const char* naoSeAplica = "";
    // A do-nothing default, because calling an empty std::function would throw.
    std::function<void(AmbienteContasNovas&)> preparar = [](AmbienteContasNovas&) {};
    // The account named and what the refusal says after it; an empty record: the account is created.
    std::string registro;
    std::vector<std::string> trechos;
    // A refusal before any account, whole.
    std::string antesDasContas;
};

struct RegraContasNovas {
    const char* nome;
    std::vector<std::pair<CaminhoContas, RecusaContasNovas>> porCaminho;
};

// Touches the client side only: person 902's supplier account stays acceptable, and the refusal
// has to name person 901.
void ClassificacaoClientes(AmbienteContasNovas& a, const char* classif) {
    a.con.ExecuteDirect("UPDATE CFGPLANOESPEC SET CLASSIFCLIENTE = :c WHERE CODIGOEMPRESA = 1",
                        {Variant(classif)});
}

// The masks come from the file and the file's tree is classified under them, titles first.
constexpr const char* kMascarasDoArquivo = "the road derives the masks from the file and classifies its tree "
                                           "under them, each title before its accounts";

TEST(RegrasContasNovasPlanoEspecTest, CadaRecusaDoPlanoEmCadaCaminho) {
    const auto mascara = [](AmbienteContasNovas& a) { ClassificacaoClientes(a, "1.1.2.123"); };
    // There is no title 1.1.9 among the nine, while the shape itself fits the mask.
    const auto semTitulo = [](AmbienteContasNovas& a) { ClassificacaoClientes(a, "1.1.9.01"); };
    // Plan 99 is set on the company's configuration and so hits clients and suppliers alike; the
    // first account of each road that runs is the one named: 200, 100 and A1.
    const auto ligacao = [](AmbienteContasNovas& a) {
        a.con.ExecuteDirect("UPDATE CFGPLANOESPEC SET CODIGODRE = 99 WHERE CODIGOEMPRESA = 1");
    };
    // A single blank instead of an empty text or NULL: the description comes from the person's
    // name, and a blank one must count as unfilled.
    const auto semNome = [](AmbienteContasNovas& a) {
        a.con.ExecuteDirect("UPDATE PESSOA SET NOMEPESSOA = ' ' WHERE CODIGOPESSOA = 901");
    };
    const std::vector<std::string> semDescricao{"O campo Descrição deve ser preenchido"};
    // Only raises a flag; Recusa restricts the user later, once the road's data is ready.
    const auto outraEmpresa = [](AmbienteContasNovas& a) { a.soOutraEmpresa = true; };
    const std::vector<std::string> foraDaMascara{"Classificação", "não cabe na máscara \"9.9.9.99\""};
    const std::vector<std::string> niveis{"Classificação: Falta conta título nível anterior!"};
    const std::vector<std::string> plano{"Código da Demonstração inválida!"};
    // Six rules by four roads give 24 pairs; four are marked as not applicable, so 20 runs are
    // made. The company rule expects a whole message on the two ECD roads, which refuse before
    // reaching an account, and a named account on the two person roads.
    const RegraContasNovas regras[] = {
        {"a valid account",
         {{CaminhoContas::Pessoas, {}},
          {CaminhoContas::NovaPessoa, {}},
          {CaminhoContas::Sinteticas, {}},
          {CaminhoContas::PlanoArquivo, {}}}},
        {"a classification past the group's mask",
         {{CaminhoContas::Pessoas,
           {.preparar = mascara, .registro = "Conta 100 da pessoa 901", .trechos = foraDaMascara}},
          {CaminhoContas::NovaPessoa,
           {.preparar = mascara, .registro = "Conta 100 da pessoa 901", .trechos = foraDaMascara}},
          {CaminhoContas::Sinteticas,
           {.preparar = [](AmbienteContasNovas& a) { a.sinteticaA2 = 5; },
            .registro = "Conta A2 do arquivo",
            .trechos = {"Classificação", "tem 5 níveis e a máscara só 4"}}},
          {CaminhoContas::PlanoArquivo, {.naoSeAplica = kMascarasDoArquivo}}}},
        {"a classification without its title",
         {{CaminhoContas::Pessoas,
           {.preparar = semTitulo, .registro = "Conta 100 da pessoa 901", .trechos = niveis}},
          {CaminhoContas::NovaPessoa,
           {.preparar = semTitulo, .registro = "Conta 100 da pessoa 901", .trechos = niveis}},
          {CaminhoContas::Sinteticas,
           {.naoSeAplica = "the new account goes under a synthetic account of the chart"}},
          {CaminhoContas::PlanoArquivo, {.naoSeAplica = kMascarasDoArquivo}}}},
        {"an account without a description",
         {{CaminhoContas::Pessoas,
           {.preparar = semNome, .registro = "Conta 100 da pessoa 901", .trechos = semDescricao}},
          {CaminhoContas::NovaPessoa,
           {.preparar = semNome, .registro = "Conta 100 da pessoa 901", .trechos = semDescricao}},
          {CaminhoContas::Sinteticas,
           {.preparar = [](AmbienteContasNovas& a) { a.descricaoA2.clear(); },
            .registro = "Conta A2 do arquivo",
            .trechos = semDescricao}},
          {CaminhoContas::PlanoArquivo,
           {.preparar = [](AmbienteContasNovas& a) { a.descricaoCaixa.clear(); },
            .registro = "Conta 1.1.01 do arquivo",
            .trechos = semDescricao}}}},
        {"a statement plan that does not exist",
         {{CaminhoContas::Pessoas,
           {.preparar = ligacao, .registro = "Conta 200 da pessoa 902", .trechos = plano}},
          {CaminhoContas::NovaPessoa,
           {.preparar = ligacao, .registro = "Conta 100 da pessoa 901", .trechos = plano}},
          {CaminhoContas::Sinteticas,
           {.preparar = ligacao, .registro = "Conta A1 do arquivo", .trechos = plano}},
          {CaminhoContas::PlanoArquivo,
           {.naoSeAplica = "the road writes the chart's configuration itself, statement plans left out"}}}},
        {"a company the user may not see",
         {{CaminhoContas::Pessoas,
           {.preparar = outraEmpresa,
            .registro = "Conta 200 da pessoa 902",
            .trechos = {"Sem acesso à empresa 1"}}},
          {CaminhoContas::NovaPessoa,
           {.preparar = outraEmpresa,
            .registro = "Conta 100 da pessoa 901",
            .trechos = {"Sem acesso à empresa 1"}}},
          {CaminhoContas::Sinteticas, {.preparar = outraEmpresa, .antesDasContas = "Sem acesso à empresa 1"}},
          {CaminhoContas::PlanoArquivo,
           {.preparar = outraEmpresa, .antesDasContas = "Sem acesso à empresa 1"}}}},
    };
    for (const auto& regra : regras) {
        for (const auto& caminho : kCaminhosContasNovas) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, caminho.nome, fw::teste::NomeBancoTeste()));
            const auto it = std::find_if(regra.porCaminho.begin(), regra.porCaminho.end(),
                                         [&](const auto& p) { return p.first == caminho.caminho; });
            // A rule that leaves out a road fails here rather than being skipped in silence; a
            // road that cannot break the rule has to say so in naoSeAplica.
            ASSERT_NE(it, regra.porCaminho.end());
            const auto& esperada = it->second;
            if (*esperada.naoSeAplica) continue;
            // A new environment for each run, because a rule's preparation changes shared rows
            // such as CFGPLANOESPEC, and a run restricts the user's companies.
            AmbienteContasNovas a;
            esperada.preparar(a);
            std::string obtido;
            switch (caminho.caminho) {
            case CaminhoContas::Pessoas:
                obtido = a.ContasDasPessoas();
                break;
            case CaminhoContas::NovaPessoa:
                obtido = a.NovaContaDaPessoa();
                break;
            case CaminhoContas::Sinteticas:
                obtido = a.ContasSobSinteticas();
                break;
            case CaminhoContas::PlanoArquivo:
                obtido = a.PlanoDoArquivo();
                break;
            }
            if (!esperada.antesDasContas.empty()) {
                EXPECT_EQ(obtido, esperada.antesDasContas);
                EXPECT_EQ(a.Estado(), a.antes) << "nothing of the run is written";
                continue;
            }
            // Success needs both checks: an empty message alone would also fit a road that did
            // nothing.
            if (esperada.registro.empty()) {
                EXPECT_EQ(obtido, "");
                EXPECT_NE(a.Estado(), a.antes) << "the accounts are created";
                continue;
            }
            EXPECT_TRUE(obtido.starts_with(esperada.registro + ": ")) << obtido;
            for (const auto& trecho : esperada.trechos)
                EXPECT_NE(obtido.find(trecho), std::string::npos) << trecho << " in " << obtido;
            EXPECT_EQ(a.Estado(), a.antes) << "nothing of the run is written";
        }
    }
}

// What the valid runs create, as the older roads did, with what the register fills in.
TEST(RegrasContasNovasPlanoEspecTest, ContasCriadasPeloCadastro) {
    AmbienteContasNovas a;
    // Both roads share one environment, and ASSERT stops the test if either refuses, as the rows
    // below would be incomplete. The persons' accounts 100 and 200 come first, yet the imported
    // ones still take 10 and 11.
    ASSERT_EQ(a.ContasDasPessoas(), "");
    ASSERT_EQ(a.ContasSobSinteticas(), "");
    // User and time stamps change with the run, so the query reports just whether they are filled,
    // as the two closing 1s of a row.
    const auto rs = a.con.ExecuteQuery(
        "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, APELIDOCONTA, NATURSALDO, EMITIRBALANCO, "
        "CODIGOUSUARIO IS NOT NULL, DATAHORACADAST IS NOT NULL FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND "
        "CONTACTB > 9 ORDER BY CONTACTB");
    // Columns are joined with "|". For person 901 the nickname column is the name in capitals
    // without the space, and the balance nature is 1 for the client account but -1 for the
    // supplier's, matching the natures set for groups 1 and 2.
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        std::string linha;
        for (std::size_t j = 0; j < rs->QtdColunas(); ++j)
            linha +=
                (j ? "|" : "") + (rs->Valor(i, j).IsNull() ? std::string("-") : rs->Valor(i, j).AsString());
        linhas.push_back(linha);
    }
    // Siblings of one synthetic account take consecutive classifications; the register stamps who and when.
    EXPECT_EQ(linhas, (std::vector<std::string>{"10|2|1.1.4.01|CONTA A1|CONTAA1|1|2|1|1",
                                                "11|2|1.1.4.02|CONTA A2|CONTAA2|1|2|1|1",
                                                "100|2|1.1.2.01|Ana Reis|ANAREIS|1|1|1|1",
                                                "200|2|2.1.1.01|Bruno Lima|BRUNOLIMA|-1|1|1|1"}));
}

} // namespace
} // namespace vorn
