/*
 * Fills an editable grid with one row per selected person, showing the client or supplier account
 * and stored opening balance, then writes the marked rows back. ValidarDado checks company,
 * establishment and chart configuration; ExecutarProcesso reads the parameters and has
 * PreencherGrade build the grid in memory. The user types balances, and field handlers mark the
 * rows that actGravarExecute later turns into accounts and balances in one transaction. FInManut
 * is the shared switch: while it is true, the grid accepts inserted rows and does not count posts
 * as user changes. Any routine that appends or posts rows itself sets it first and resets it
 * afterwards.
 */
#include "core/chart_conversion/VornDPCriarContaPessoaSaldo_U.h"

#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPCriarContaPessoaSaldo = "TVornDPCriarContaPessoaSaldo";
// Gerar stores these texts as displayed, and the save compares the field with the first one
// exactly, so the stored text and the test must stay the same constant.
constexpr const char* kSimCriarContaPessoaSaldo = "Sim";
constexpr const char* kNaoCriarContaPessoaSaldo = "Não";

// The aliases are the keys passed to Param, and the values in listaValores are what the code
// receives: 1 or 2 for the kind of person, LN, LS or LF for the entry type. A change to either
// must be matched in LerParametros and in the TipoLancamento check.
const fw::DeclaracaoProcesso kDeclDPCriarContaPessoaSaldo{
    .caption = "Criar Contas Clientes e Fornecedores com Saldo",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe a empresa que deseja criar as contas contábeis de clientes e fornecedores",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEstab",
               .hint = "Informe a filial que deseja incluir os saldos das contas contábeis de clientes e "
                       "fornecedores",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOESTAB",
               .requerido = true},
              {.alias = "pPessoa",
               .caption = "Cliente / Fornecedor",
               .hint = "Informe a pessoa que deseja criar as contas contábeis",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOPESSOA"},
              {.alias = "pTipoPessoa",
               .caption = "Tipo Contas Contábeis",
               .hint = "Selecione o tipo de contas que deseja criar: clientes ou fornecedores",
               .tipo = fw::TipoItemParam::Combo,
               .requerido = true,
               .listaValores = "Clientes=1;Fornecedores=2;"},
              {.alias = "pTipoLancamento",
               .caption = "Tipo do Lançamento",
               .hint = "Informe o tipo do lançamento a buscar da implantação de saldos",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "LN",
               .requerido = true,
               .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "Gerar", .tipo = TipoCampo::String, .tamanho = 3, .caption = "Gerar"},
                     {.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
                     {.nome = "InscrFederal",
                      .tipo = TipoCampo::String,
                      .tamanho = 18,
                      .caption = "Inscrição Federal"},
                     {.nome = "Sequencia", .tipo = TipoCampo::Smallint, .caption = "Seq."},
                     {.nome = "NaturezaSaldo", .tipo = TipoCampo::Smallint, .caption = "Natureza Saldo"},
                     fw::CampoValorResultado("SaldoCtb", "Valor Saldo"),
                     {.nome = "CodigoPessoa", .tipo = TipoCampo::Integer, .caption = "Pessoa"},
                     {.nome = "TipoLancamento",
                      .tipo = TipoCampo::String,
                      .tamanho = 2,
                      .caption = "Tipo do Lançamento"},
                     {.nome = "ValidaSaldo", .tipo = TipoCampo::Integer, .caption = "Saldo Lido"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Criar Contas Clientes e Fornecedores com Saldo",
               .ordem = 70}},
};

// Fields the user may not type in. SaldoCtb, NaturezaSaldo and TipoLancamento are left out on
// purpose of the grid: they are the inputs, while Gerar follows SaldoCtb.
constexpr const char* kCamposFixosCriarContaPessoaSaldo[] = {"Gerar", "ContaCtb", "DescrConta",
                                                             "InscrFederal", "Sequencia"};

// Everything but 1 gives F, which is enough because LerParametros has already reduced the type to
// 1 or 2. Load and save use the same letter, so both look at the same kind of account.
std::string LetraCriarContaPessoaSaldo(int tipo) {
    return tipo == 1 ? "C" : "F";
}

// Null and blank-only text both become an empty string, so callers need a single empty() test for
// a value that is not filled in.
std::string TextoCriarContaPessoaSaldo(const Variant& v) {
    return v.IsNull() ? std::string() : fw::Trim(v.AsString());
}

} // namespace

// The handlers set here stay attached for every later load, cancel and save, so they also run when
// code, not the user, changes a field.
TVornDPCriarContaPessoaSaldo::TVornDPCriarContaPessoaSaldo(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPCriarContaPessoaSaldo) {
    auto& grade = Grade();
    for (const char* c : {"CodigoPessoa", "ValidaSaldo"})
        grade.FieldByName(c).SetVisible(false);
    SetSomenteLeitura(true);
    // A balance typed marks the row to be written; a cleared one unmarks it.
    grade.FieldByName("SaldoCtb").SetOnChange([](fw::TnField& campo) {
        // An empty balance gives Não and any other value gives Sim, zero included: a row with 0
        // typed is marked, and the save then creates its account without writing a balance.
        auto& gerar = campo.DataSet().FieldByName("Gerar");
        // Gerar is read-only outside a load, hence the write through GravarAutomatico instead of
        // the SetValue used while PreencherGrade has the fields unlocked.
        fw::GravarAutomatico(gerar,
                             Variant(campo.IsNull() ? kNaoCriarContaPessoaSaldo : kSimCriarContaPessoaSaldo));
    });
    // The sign is stored as a number, 1 or -1, and goes unchanged into NATUREZASALDO. The load
    // proposes 1 for clients and -1 for suppliers.
    grade.FieldByName("NaturezaSaldo").SetOnValidate([](fw::TnField& campo) {
        if (campo.IsNull() || (campo.AsInteger() != 1 && campo.AsInteger() != -1))
            throw fw::EnField("NaturezaSaldo", "Informe a natureza do saldo: Débito ou Crédito.");
    });
    // The code typed here becomes part of the key under which the balance is stored, so only the
    // three values offered by the pTipoLancamento parameter are accepted.
    grade.FieldByName("TipoLancamento").SetOnValidate([](fw::TnField& campo) {
        const auto t = campo.AsString();
        if (t != "LN" && t != "LS" && t != "LF")
            throw fw::EnField("TipoLancamento",
                              "Informe o tipo do lançamento: Normal, Societário ou Fiscal.");
    });
    // Rows come only from the person query, so an insert started by the user is refused;
    // PreencherGrade must set FInManut before its first Append.
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!FInManut) throw fw::ENError("Não é permitido incluir registro nesta tabela!");
    });
    // Posts made by the load, the cancel or the save are not user edits and must not raise the
    // pending-changes flag.
    grade.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!FInManut) SetTemAlteracao(true);
    });
    CriarTab("tabCriarContaPessoaSaldo", "Novas Contas Contábeis com Saldo");
    SetActionGravar(true);
    SetActionCancelar(true);
}

// A load calls this with false before writing the rows and with true afterwards, also when it
// fails, so the fixed columns do not stay open to typing.
void TVornDPCriarContaPessoaSaldo::SetSomenteLeitura(bool valor) {
    for (const char* c : kCamposFixosCriarContaPessoaSaldo)
        Grade().FieldByName(c).SetReadOnly(valor);
}

// Shared by validation, load and save, each of which reads the parameters again. It throws on a
// zero company or establishment, so callers can use both codes without testing them.
TVornDPCriarContaPessoaSaldo::Parametros TVornDPCriarContaPessoaSaldo::LerParametros() {
    Parametros p;
    p.empresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    p.estab = fw::InteiroOuZero(Param("pCodigoEstab").GetAsString());
    // Only 2 means suppliers; any other number, such as 0 or 7, falls back to 1, clients.
    p.tipo = fw::InteiroOuZero(Param("pTipoPessoa").GetAsString()) == 2 ? 2 : 1;
    p.tipoLancamento = fw::Trim(Param("pTipoLancamento").GetAsString());
    if (p.empresa == 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    if (p.estab == 0) throw fw::EnParam("pCodigoEstab", "Código da filial inválido!");
    return p;
}

// Checks run from the general to the particular: required parameters in the base class, the
// company, then the establishment within that company. Both classifications are demanded whichever
// kind of person was chosen, so a run for clients also stops when the supplier one is blank.
void TVornDPCriarContaPessoaSaldo::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const auto p = LerParametros();
    GetSessao().ExigirEmpresa(p.empresa);
    if (!GetSessao().SQL().PegarTemRegistro("ESTAB", "CODIGOESTAB",
                                            "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                                            {Variant(p.empresa), Variant(p.estab)}))
        throw fw::EnParam("pCodigoEstab", "Código da filial inválido!");
    const auto cfg = GetSessao().SQL().PegarValoresCampo("CFGPLANOESPEC", "CLASSIFCLIENTE,CLASSIFFORNEC",
                                                         "CODIGOEMPRESA = :pEmpresa", {Variant(p.empresa)});
    // The empty() test has to come first, since cfg has no element 0 when the company has no
    // configuration row. The throw also guarantees that cfg[1] exists for the next test.
    if (cfg.empty() || TextoCriarContaPessoaSaldo(cfg[0]).empty())
        throw fw::ENError(
            "Não foi encontrada a classificação para contas clientes na configuração do plano de "
            "contas da empresa!");
    if (TextoCriarContaPessoaSaldo(cfg[1]).empty())
        throw fw::ENError(
            "Não foi encontrada a classificação para contas fornecedores na configuração do plano "
            "de contas da empresa!");
}

void TVornDPCriarContaPessoaSaldo::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    const auto p = LerParametros();
    Progresso().Texto(p.tipo == 1 ? "Criando lista de clientes com saldo..."
                                  : "Criando lista de fornecedores com saldo...");
    PreencherGrade(p);
}

// One row per chosen person: its reserved account (0 while none) and its current balance of the type.
void TVornDPCriarContaPessoaSaldo::PreencherGrade(const Parametros& p) {
    auto& con = GetSessao().GetConexao();
    std::vector<Variant> valores;
    // The call fills valores with the values its SQL fragment refers to, so it must run before the
    // query. WHERE 1 = 1 gives the fragment a condition to follow.
    const auto filtro =
        fw::FiltroIntervaloVinculado("CODIGOPESSOA", fw::Trim(Param("pPessoa").GetAsString()), valores);
    const auto pessoas =
        con.ExecuteQuery("SELECT CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SEQUENCIA FROM PESSOA WHERE 1 = 1" +
                             filtro + " ORDER BY NOMEPESSOA, CODIGOPESSOA",
                         valores);
    // Balances of the establishment, entry type and currency 0 are read once and looked up by
    // account, which avoids a balance query per person.
    std::map<std::int64_t, std::pair<Variant, Variant>> saldos;
    const auto rs =
        con.ExecuteQuery("SELECT CONTACTB, NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB WHERE "
                         "CODIGOMOEDA = 0 AND CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
                         "TIPOLANCAMENTO = :pTipo",
                         {Variant(p.empresa), Variant(p.estab), Variant(p.tipoLancamento)});
    for (const auto& l : rs->Linhas())
        saldos[l[0].AsInt64()] = {l[1], l[2]};
    auto& grade = Grade();
    // Both switches must be set before the rows are touched: BeforeInsert refuses Append without
    // FInManut, and the fixed columns are read-only until unlocked.
    FInManut = true;
    SetSomenteLeitura(false);
    try {
        grade.EmptyDataSet();
        const auto letra = LetraCriarContaPessoaSaldo(p.tipo);
        for (const auto& l : pessoas->Linhas()) {
            const auto pessoa = static_cast<int>(l[0].AsInt64());
            // The reserved account comes back as 0 when the person has none yet; the grid keeps
            // that 0 and the save reads it as a request for a new account.
            const auto conta = fw::PegarReservaContaPessoa(con, p.empresa, pessoa, letra);
            grade.Append();
            grade.FieldByName("ContaCtb").SetValue(Variant(conta));
            grade.FieldByName("DescrConta")
                .SetValue(Variant(fw::CortarUTF8(TextoCriarContaPessoaSaldo(l[1]), 50)));
            grade.FieldByName("InscrFederal").SetValue(Variant(TextoCriarContaPessoaSaldo(l[2])));
            if (!l[3].IsNull()) grade.FieldByName("Sequencia").SetValue(l[3]);
            grade.FieldByName("CodigoPessoa").SetValue(Variant(pessoa));
            grade.FieldByName("TipoLancamento").SetValue(Variant(p.tipoLancamento));
            grade.FieldByName("ValidaSaldo").SetValue(Variant(0));
            // Default sign for the kind of person; a stored balance found below replaces it with
            // its own.
            grade.FieldByName("NaturezaSaldo").SetValue(Variant(p.tipo == 1 ? 1 : -1));
            // Account 0 means no account, so it is excluded from the lookup; otherwise a balance
            // stored under 0 would show up on every person without an account.
            if (const auto s = saldos.find(conta); conta != 0 && s != saldos.end()) {
                grade.FieldByName("SaldoCtb").SetValue(s->second.second);
                grade.FieldByName("NaturezaSaldo").SetValue(s->second.first);
                grade.FieldByName("ValidaSaldo").SetValue(Variant(1));
            }
            // A balance read does not mark the row.
            grade.FieldByName("Gerar").SetValue(Variant(kNaoCriarContaPessoaSaldo));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        // Restores the normal state before passing the error on; otherwise the user could insert
        // rows and type in the fixed columns of a half-filled grid.
        FInManut = false;
        SetSomenteLeitura(true);
        throw;
    }
    FInManut = false;
    SetSomenteLeitura(true);
    // The rows just loaded become the base data, so they do not count as pending changes; only
    // what the user edits from here on does.
    grade.MergeChangeLog();
    SetTemAlteracao(false);
}

// Keeps the rows and resets their inputs without querying again: each balance is emptied,
// including one read from the table, and the sign returns to its default. The database is not
// touched.
void TVornDPCriarContaPessoaSaldo::actCancelarExecute() {
    auto& grade = Grade();
    // A row still being edited is abandoned first, as moving through the grid would otherwise post
    // what the user is cancelling.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Cancel();
    // Applies the same rule as LerParametros but reads the one parameter directly, so an invalid
    // company or establishment does not stop the cancel.
    const auto natureza = fw::InteiroOuZero(Param("pTipoPessoa").GetAsString()) == 2 ? -1 : 1;
    FInManut = true;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        grade.Edit();
        grade.FieldByName("NaturezaSaldo").SetValue(Variant(natureza));
        // Clearing runs the change handler, which sets Gerar back to Não, so no separate unmarking
        // is needed.
        grade.FieldByName("SaldoCtb").Clear();
        grade.Post();
    }
    FInManut = false;
    grade.First();
    TnDMPowerParamTab::actCancelarExecute();
}

// The rows marked "Sim": accounts created (a person without one takes the next code of its group's
// interval), then each balance written over the one of the same establishment, currency and type.
void TVornDPCriarContaPessoaSaldo::actGravarExecute() {
    auto& grade = Grade();
    // The row being typed is posted first, so its checks run and its balance takes part in the
    // save.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    const auto p = LerParametros();
    GetSessao().ExigirEmpresa(p.empresa);
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto inicio = sessao.SQL().PegarValorCampo("CFGEMPRESACTB", "DATAINICIALEXERC",
                                                     "CODIGOEMPRESA = :pEmpresa", {Variant(p.empresa)});
    if (inicio.IsNull())
        throw fw::ENError("Não foi possível encontrar a configuração da empresa na contabilidade!");
    // The balance is what stood before the first day of the exercise: a start on 1 January gives
    // 31 December of the previous year.
    const auto dataSaldo = inicio.AsData().AddDias(-1);
    const auto letra = LetraCriarContaPessoaSaldo(p.tipo);
    const Variant usuario(sessao.GetUsuario().codigo);
    // Taken once, so all balances of one save carry the same time.
    const Variant agora(fw::DataHora::Agora());
    // Names of the people left without an account, one per line. Declared outside the transaction
    // block because the warning is shown after the commit.
    std::string semReserva;
    {
        // Account codes, accounts and balances share this transaction and are committed together
        // by the single Confirmar at the end of the block.
        fw::Transacao transacao(con);
        fw::TnDMContaCtbPessoa contas(con);
        contas.SetCodigoEmpresa(p.empresa);
        // Balances wait in this list because they are written only after CriarContaCtb has created
        // the accounts they refer to.
        struct Saldo {
            std::int64_t conta;
            Variant natureza, valor, tipo;
        };
        std::vector<Saldo> saldos;
        FInManut = true;
        for (grade.First(); !grade.Eof(); grade.Next()) {
            if (grade.FieldByName("Gerar").AsString() != kSimCriarContaPessoaSaldo) continue;
            const auto pessoa = grade.FieldByName("CodigoPessoa").AsInteger();
            // Null and 0 are treated alike: both mean the person has no account yet.
            auto conta = grade.FieldByName("ContaCtb").IsNull() ? 0 : grade.FieldByName("ContaCtb").AsInt64();
            if (conta == 0) {
                try {
                    // The savepoint confines a failed code generation to this person, so the work
                    // done for the others in the same transaction survives. Only ENError is
                    // handled this way; any other exception ends the whole save.
                    fw::Savepoint reserva(con);
                    conta = fw::GerarNovaContaCtbParaPessoa(con, p.empresa, pessoa, letra);
                    reserva.Confirmar();
                } catch (const fw::ENError&) {
                    conta = 0;
                }
                if (conta != 0) {
                    // The new code goes back to the grid, so the row shows the account it
                    // received.
                    grade.Edit();
                    fw::GravarAutomatico(grade.FieldByName("ContaCtb"), Variant(conta));
                    grade.Post();
                }
            }
            // Without an account neither the account nor the balance can be written; the person is
            // noted for the final warning and the loop goes on.
            if (conta == 0) {
                semReserva += "\r\n" + grade.FieldByName("DescrConta").AsString();
                continue;
            }
            // Queued for every marked row that has an account, even if it had one before the save
            // and even if its balance is zero.
            contas.AdicionarLinha(pessoa, conta, p.tipo == 1 ? fw::kPessoaCliente : fw::kPessoaFornecedor);
            const auto& valor = grade.FieldByName("SaldoCtb").Value();
            if (!valor.IsNull() && valor.AsDecimal() != fw::Decimal())
                saldos.push_back({conta, grade.FieldByName("NaturezaSaldo").Value(), valor,
                                  grade.FieldByName("TipoLancamento").Value()});
        }
        FInManut = false;
        contas.CriarContaCtb();
        for (const auto& s : saldos) {
            // Deleting before inserting makes a repeated save replace the balance: 1500 followed
            // by 1800 leaves one row with 1800. The entry type comes from the row, not the
            // parameter, so a row loaded as LN and changed to LF replaces the LF balance and
            // leaves the LN one.
            con.ExecuteDirect(
                "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
                "CODIGOMOEDA = 0 AND CONTACTB = :pConta AND TIPOLANCAMENTO = :pTipo",
                {Variant(p.empresa), Variant(p.estab), Variant(s.conta), s.tipo});
            con.ExecuteDirect(
                "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, "
                "DATAHORAIMPLSALDOCTB) VALUES (:pEmpresa, :pEstab, 0, :pTipo, :pConta, :pData, "
                ":pNatureza, :pValor, 2, :pUsuario, :pAgora)",
                {Variant(p.empresa), Variant(p.estab), s.tipo, Variant(s.conta), Variant(dataSaldo),
                 s.natureza, s.valor, usuario, agora});
        }
        transacao.Confirmar();
    }
    grade.First();
    // Runs only after the commit, so the edits stop being pending once the database holds them.
    grade.MergeChangeLog();
    TnDMPowerParamTab::actGravarExecute();
    // A warning, not an error: the other marked rows are already committed at this point.
    if (!semReserva.empty())
        fw::nMessageDlg((p.tipo == 1
                             ? "Não foi possível gravar os saldos para os clientes abaixo. Pois não foi "
                               "encontrada uma reserva de conta cliente, para maiores informações "
                               "verifique a ajuda (F1)."
                             : "Não foi possível gravar os saldos para os fornecedores abaixo. Pois não "
                               "foi encontrada uma reserva de conta fornecedor, para maiores informações "
                               "verifique a ajuda (F1).") +
                            semReserva,
                        fw::TipoDialogo::Aviso, {"Ok"}, "CriarContaPessoaSaldo.SemReserva");
    Msg(fw::TipoMensagem::Sucesso, "Operação concluída com sucesso!");
}

// The constructor of this static object registers the class at program start, under the same name
// given to its actions.
static const fw::RegistrarClasse<TVornDPCriarContaPessoaSaldo> regDPCriarContaPessoaSaldo{
    kClasseDPCriarContaPessoaSaldo, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCriarContaPessoaSaldo, kClasseDPCriarContaPessoaSaldo)};

} // namespace vorn
