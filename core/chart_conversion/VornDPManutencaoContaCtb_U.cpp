/*
 * Takes an account and a person from the parameters, works out the reserved code the account
 * belongs under and moves it there inside a transaction. Conferir only checks and reads;
 * ExecutarProcesso turns its answer into a queue entry, with or without a move; Descarregar
 * empties the queue through MoverEmTransacao and Mover. A single run empties the queue at once,
 * while ExecutarContas lets entries gather until one touches a code already waiting. The queue and
 * its set of codes therefore change together, and are emptied before the database is read for a
 * waiting code.
 */
#include "core/chart_conversion/VornDPManutencaoContaCtb_U.h"

#include "core/chart_conversion/ConversaoTrocaPlano.h"
#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPManutencaoContaCtb = "TVornDPManutencaoContaCtb";

// Conferir, ExecutarProcesso and ExecutarContas look these aliases up as text, so a renamed alias
// has to change there too. The description question defaults to "1", the same answer Conferir
// assumes when the value arrives blank.
const fw::DeclaracaoProcesso kDeclDPManutencaoContaCtb{
    .caption = "Manutenção de Contas Clientes e Fornecedores",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
              {.alias = "pContaCtb",
               .caption = "Conta Contábil Errada",
               .hint = "Informe a conta contábil com problema na númerção de clientes e fornecedores",
               .tipo = fw::TipoItemParam::Inteiro,
               .requerido = true,
               .conferirConsulta = false},
              {.alias = "pCodigoPessoa",
               .hint = "Informe qual a pessoa (cliente ou fornecedor) que a conta contábil representa",
               .dicionario = "CODIGOPESSOA",
               .requerido = true},
              {.alias = "pAlterarDescricao",
               .caption = "Alterar Descrição da Conta Contábil",
               .hint = "Informe se deseja alterar a descrição da conta conforme o nome fantasia do "
                       "cliente/fornecedor",
               .dicionario = "DICSIMNAO",
               .padrao = "1",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Manutenção de Contas Clientes e Fornecedores",
               .ordem = 80}},
};

// Null and blank both come back as an empty string, so the callers need one test for a setting
// that is not filled in.
std::string TextoManutencaoContaCtb(const Variant& v) {
    return v.IsNull() ? std::string() : fw::Trim(v.AsString());
}

// Zero stands for "no usable code", which callers test instead of catching errors. The whole
// trimmed text has to be a number: "1205" gives 1205, while "12a" stops at position 2 of 3 and
// gives 0. Blank text and numbers too large for the type make stoll throw, and also give 0.
std::int64_t CodigoManutencaoContaCtb(const Variant& v) {
    if (v.IsNull()) return 0;
    const auto t = fw::Trim(v.AsString());
    try {
        std::size_t fim = 0;
        const auto n = std::stoll(t, &fim);
        return fim == t.size() ? n : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// The alias ties the refusal to one parameter; most checks concern the account, hence the default.
fw::EnParam RecusaManutencaoContaCtb(std::string texto, const char* alias = "pContaCtb") {
    return fw::EnParam(alias, std::move(texto));
}

// The account's columns copied to the new code, less the key and the calculated-type flag the copy sets.
std::string ColunasCopiaManutencaoContaCtb() {
    // Each name is preceded by a comma, so the list can follow TIPOCONTACALC directly in both
    // halves of Mover's insert-select. With columns CLASSIFCONTA and DESCRCONTA it reads ",
    // CLASSIFCONTA, DESCRCONTA".
    std::string r;
    const auto* def = fw::RegistroEsquema::Instancia().Achar("PLANOESPEC");
    for (const auto& c : def->colunas) {
        const auto nome = fw::MaiusculaASCII(c.nome);
        if (nome == "CODIGOEMPRESA" || nome == "CONTACTB" || nome == "TIPOCONTACALC") continue;
        r += ", " + nome;
    }
    return r;
}

// The description column's width, so that a long name is cut instead of refused.
std::string DescricaoManutencaoContaCtb(const std::string& nome) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar("PLANOESPEC");
    for (const auto& c : def->colunas)
        if (fw::MaiusculaASCII(c.nome) == "DESCRCONTA" && c.tamanho > 0)
            return fw::CortarUTF8(nome, static_cast<std::size_t>(c.tamanho));
    // With no such column, or no width declared for it, the name goes through whole.
    return nome;
}

} // namespace

TVornDPManutencaoContaCtb::TVornDPManutencaoContaCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPManutencaoContaCtb) {}

// Stops at the first problem by throwing, so a returned result has a company, an account and a
// person that are not zero. Only `nova` can still be 0, when the classification leads to neither
// reservation; ExecutarProcesso deals with that case.
TVornDPManutencaoContaCtb::Conferencia TVornDPManutencaoContaCtb::Conferir() {
    auto& sql = GetSessao().SQL();
    Conferencia c;
    c.alterarDescricao = fw::InteiroOuZero(fw::Trim(Param("pAlterarDescricao").GetAsString())) == 1 ||
                         fw::Trim(Param("pAlterarDescricao").GetAsString()).empty();
    c.empresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    if (c.empresa == 0) throw RecusaManutencaoContaCtb(std::string(msg::VornSEmpresaFilialNaoSelecionado));
    const fw::Valores e{Variant(c.empresa)};
    // The three values come back in the order of the select list. An empty answer is read as blank
    // classifications and group 0, so the checks below refuse it with their own messages.
    const auto cfg = sql.PegarValoresCampo("CFGPLANOESPEC", "CLASSIFCLIENTE,CLASSIFFORNEC,CODIGOGRUPESSOA",
                                           "CODIGOEMPRESA = :pCodigoEmpresa", e);
    // Not const, because an account with its own entry in CFGPLANOESPECPESSOA replaces one of the
    // two below.
    auto cc = cfg.empty() ? std::string() : TextoManutencaoContaCtb(cfg[0]);
    auto cf = cfg.empty() ? std::string() : TextoManutencaoContaCtb(cfg[1]);
    const auto grupo = cfg.empty() ? 0 : CodigoManutencaoContaCtb(cfg[2]);
    if (cc.empty())
        throw RecusaManutencaoContaCtb(
            fmt::format("A classificação para clientes não está configurada para a "
                        "empresa {}!\r\nVerifique a configuração do plano de contas.",
                        c.empresa));
    if (cf.empty())
        throw RecusaManutencaoContaCtb(
            fmt::format("A classificação para fornecedores não está configurada para "
                        "a empresa {}!\r\nVerifique a configuração do plano de "
                        "contas.",
                        c.empresa));
    if (TextoManutencaoContaCtb(sql.PegarValorCampo("CFGEMPRESAGEM", "USAGRUPESSOAPADRAO",
                                                    "CODIGOEMPRESA = :pCodigoEmpresa", e)) != "1")
        throw RecusaManutencaoContaCtb(
            fmt::format("A empresa {} não usa grupo de clientes/fornecedores!", c.empresa));
    c.conta = CodigoManutencaoContaCtb(Variant(Param("pContaCtb").GetAsString()));
    if (c.conta == 0) throw RecusaManutencaoContaCtb("Conta contábil incorreta!");
    // A null classification is refused here, so the comparisons below always work on a value that
    // was read.
    const auto k = sql.PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                       "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
                                       {Variant(c.empresa), Variant(c.conta)});
    if (k.IsNull())
        throw RecusaManutencaoContaCtb(
            fmt::format("Conta contábil {} não cadastrada para a empresa {}!", c.conta, c.empresa));
    const auto classif = TextoManutencaoContaCtb(k);
    // An account outside the two general classifications may still be assigned to a kind of person
    // by its own classification. With clients under 112 and suppliers under 211, an account under
    // 115 registered as type 1 turns `cc` into 115, and the choice at the end then picks the
    // client reservation. A type other than 1 or 2 changes neither, which leaves `nova` at 0.
    if (classif != cc && classif != cf) {
        const auto t = sql.PegarValorCampo("CFGPLANOESPECPESSOA", "TIPOPESSOA",
                                           "CODIGOEMPRESA = :pCodigoEmpresa and CLASSIFCONTA = :pClassif",
                                           {Variant(c.empresa), Variant(classif)});
        if (t.IsNull())
            throw RecusaManutencaoContaCtb(
                "Conta contábil (classificação) não pertence ao grupo de clientes ou "
                "fornecedores!\r\nPara maiores informações consulte a documentação "
                "do processo.");
        if (CodigoManutencaoContaCtb(t) == 1) cc = classif;
        if (CodigoManutencaoContaCtb(t) == 2) cf = classif;
    }
    c.pessoa = CodigoManutencaoContaCtb(Variant(Param("pCodigoPessoa").GetAsString()));
    if (c.pessoa == 0)
        throw RecusaManutencaoContaCtb("Código de cliente/fornecedor incorreto!", "pCodigoPessoa");
    // The reservation is held per group and person, with one code for each role. Both must be
    // filled, even though only one is used for this account.
    const auto reserva = sql.PegarValoresCampo("GRUPESSOACONTACTB", "CONTACTBCLI,CONTACTBFOR",
                                               "CODIGOGRUPESSOA = :pGrupo and CODIGOPESSOA = :pPessoa",
                                               {Variant(grupo), Variant(c.pessoa)});
    const auto rc = reserva.empty() ? 0 : CodigoManutencaoContaCtb(reserva[0]);
    const auto rf = reserva.empty() ? 0 : CodigoManutencaoContaCtb(reserva[1]);
    if (rc == 0 || rf == 0)
        throw RecusaManutencaoContaCtb(
            fmt::format("Não foi encontrada a reserva de código para o cliente/fornecedor {}!", c.pessoa),
            "pCodigoPessoa");
    if (c.alterarDescricao)
        c.nome = fw::Capitalize(TextoManutencaoContaCtb(
            sql.PegarValorCampo("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = :pPessoa", {Variant(c.pessoa)})));
    // The client role is tested first, so it wins if both classifications are equal. With
    // reservations 11200045 for client and 21100045 for supplier, an account classified as
    // supplier gets 21100045.
    c.nova = classif == cc ? rc : classif == cf ? rf : 0;
    return c;
}

// Checks one account and leaves exactly one queue entry for it unless something throws. Cases with
// nothing to move are queued too, so that a list's callback hears of them in their place among the
// others.
void TVornDPManutencaoContaCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    // A caller's open transaction means an engine run: nobody is asked.
    const bool motor = Automatico() || con.InTransaction();
    // Read ahead of Conferir, because the queue may have to be emptied before Conferir looks at
    // this account.
    const ContaPessoa pedido{CodigoManutencaoContaCtb(Variant(Param("pContaCtb").GetAsString())),
                             CodigoManutencaoContaCtb(Variant(Param("pCodigoPessoa").GetAsString()))};
    // An account a waiting one moves or creates is read only after that one's move.
    if (contasPendentes_.count(pedido.conta)) Descarregar();
    const auto c = Conferir();
    // The account already sits on its reserved code: the entry carries no move and no lines.
    if (c.nova == c.conta) {
        Enfileirar({.pedido = pedido});
        return;
    }
    // The target must be looked up after any waiting move onto it. If 500 to 700 is waiting and
    // 600 to 700 comes next, moving 500 first creates 700; the lookup then finds it and 600 is
    // merged into it instead of being copied to the same key.
    if (contasPendentes_.count(c.nova)) Descarregar();
    const bool destinoExiste = GetSessao().SQL().PegarTemRegistro(
        "PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
        {Variant(c.empresa), Variant(c.nova)});
    // Zero is taken as "Sim". Any other answer queues the account without a move, so declining
    // does not stop the rest of a list.
    if (destinoExiste && !motor &&
        fw::nMessageDlg(fmt::format("A conta de destino {} já existe no plano de contas. Deseja continuar a "
                                    "transferência do movimento para esta conta?",
                                    c.nova),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "ManutencaoContaCtb.DestinoExiste") != 0) {
        Enfileirar({.pedido = pedido});
        return;
    }
    if (c.nova == 0) {
        Enfileirar({.pedido = pedido,
                    .linhas = {{fw::TipoMensagem::Aviso,
                                "Não foi possível definir uma conta relacionada para cliente/fornecedor!"}}});
        return;
    }
    Enfileirar({.pedido = pedido, .mover = c, .destinoExiste = destinoExiste});
}

// Reuses the single run for each account by changing only two parameters, so company and
// description choice are the same for the whole list. Those two parameters keep the last account's
// values afterwards.
void TVornDPManutencaoContaCtb::ExecutarContas(const std::vector<ContaPessoa>& contas,
                                               const ContaConcluida& concluida) {
    // Clears the list state on every way out, thrown errors included. `concluida_` points at the
    // caller's function and must not outlive this call; left set, it would also make a later
    // single run wait in the queue.
    struct Fim {
        TVornDPManutencaoContaCtb& p;
        ~Fim() {
            p.concluida_ = nullptr;
            p.pendentes_.clear();
            p.contasPendentes_.clear();
        }
    } fim{*this};
    // From here on Enfileirar holds its entries instead of moving them at once.
    concluida_ = &concluida;
    try {
        for (const auto& c : contas) {
            Param("pContaCtb").SetAsString(std::to_string(c.conta));
            Param("pCodigoPessoa").SetAsString(std::to_string(c.pessoa));
            Executar();
        }
    } catch (...) {
        // The accounts before the failing one are corrected, as runs one by one leave them.
        Descarregar();
        // Raised again only after the accounts queued before it were handled. If the error came
        // from Descarregar itself, the queue was already taken out and the call above has nothing
        // to do.
        throw;
    }
    // The last round has no following account to trigger it.
    Descarregar();
}

void TVornDPManutencaoContaCtb::Enfileirar(Pendente p) {
    // Both codes are recorded, since a later account may start from either or aim at either.
    // Entries without a move touch no code and hold up nothing.
    if (p.mover) {
        contasPendentes_.insert(p.mover->conta);
        contasPendentes_.insert(p.mover->nova);
    }
    pendentes_.push_back(std::move(p));
    // A run of its own moves at once.
    if (!concluida_) Descarregar();
}

// Tries the whole round in one transaction and falls back to one transaction per account. With A
// and C to move and B only to report, a failing C leaves A moved and reported and B reported, then
// raises C's error; entries after C are dropped.
void TVornDPManutencaoContaCtb::Descarregar() {
    // The queue is taken out before any work, so an error part way cannot make a second call move
    // the same accounts again. The local vector keeps its size from here on, which keeps the
    // pointers in `lote` valid.
    auto pendentes = std::exchange(pendentes_, {});
    contasPendentes_.clear();
    std::vector<Pendente*> lote;
    for (auto& p : pendentes)
        if (p.mover) lote.push_back(&p);
    bool juntas = false;
    // A round of one skips the joint attempt, which would be identical to its run below.
    if (lote.size() > 1) {
        try {
            MoverEmTransacao(lote);
            juntas = true;
        } catch (const std::exception&) {
            // Undone: each account again on its own, below, which finds and reports the one that fails.
        }
    }
    for (auto& p : pendentes) {
        if (p.mover && !juntas) {
            try {
                MoverEmTransacao({&p});
            } catch (const std::exception&) {
                Msg(fw::TipoMensagem::Erro, "Houve um erro na operação, atualização cancelada.");
                throw;
            }
        }
        if (concluida_)
            (*concluida_)(p.pedido, p.linhas);
        else
            for (auto& [tipo, texto] : p.linhas)
                Msg(tipo, std::move(texto));
    }
}

// Success lines are added only after the commit. A failed joint attempt therefore leaves none
// behind, and the individual runs do not report an account twice.
void TVornDPManutencaoContaCtb::MoverEmTransacao(const std::vector<Pendente*>& lote) {
    fw::Transacao transacao(GetSessao().GetConexao());
    const auto alteracoes = Mover(lote);
    transacao.Confirmar();
    for (std::size_t i = 0; i < lote.size(); ++i)
        lote[i]->linhas.emplace_back(
            fw::TipoMensagem::Sucesso,
            fmt::format("Foram realizadas {} alterações com sucesso!", alteracoes[i]));
}

// Everything inside the round's transaction; answers each account's rows changed. The accounts of a round
// share no code, so moving them together leaves what moving them one after another would.
std::vector<std::int64_t> TVornDPManutencaoContaCtb::Mover(const std::vector<Pendente*>& lote) {
    auto& con = GetSessao().GetConexao();
    // The first entry speaks for all: a list keeps the same company from account to account.
    const auto empresa = lote.front()->mover->empresa;
    // Another session moving accounts of the company waits for this one.
    fw::TravarLinhas(con, "CFGEMPRESACTB", "CODIGOEMPRESA = :e", {Variant(empresa)});
    std::vector<std::int64_t> alteracoes(lote.size(), 0);
    // Leads from an old account code back to its position in the round, so the grouped counts
    // below reach the right total.
    std::map<std::int64_t, std::size_t> indice;
    std::vector<ParTrocaPlano> pares;
    const auto colunas = ColunasCopiaManutencaoContaCtb();
    for (std::size_t i = 0; i < lote.size(); ++i) {
        const auto& c = *lote[i]->mover;
        indice[c.conta] = i;
        pares.push_back({.ContaCtb = c.conta, .NovaContaCtb = c.nova});
        // An existing target keeps its own row and description; only the rows naming the old
        // account move to it.
        if (lote[i]->destinoExiste) continue;
        const fw::Valores ea{Variant(c.empresa), Variant(c.conta)};
        // Changed on the old row first, because the copy below takes its description from there.
        if (c.alterarDescricao)
            alteracoes[i] +=
                con.ExecuteDirect("update PLANOESPEC set DESCRCONTA = :pDescr where CODIGOEMPRESA = "
                                  ":pCodigoEmpresa and CONTACTB = :pContaCtb",
                                  {Variant(DescricaoManutencaoContaCtb(c.nome)), ea[0], ea[1]});
        // The new account is in place before any row is moved onto it. Values follow the order in
        // which the parameter names first appear in the text, so the new code comes first; the
        // cast gives it a type in the select list.
        alteracoes[i] += con.ExecuteDirect(
            fmt::format(
                "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTACALC{0}) select CODIGOEMPRESA, "
                "CAST(:pNova AS BIGINT), 1{0} from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and "
                "CONTACTB = :pContaCtb",
                colunas),
            {Variant(c.nova), ea[0], ea[1]});
    }
    // An account moved onto one of the chart merges two accounts' figures; one moved onto a new copy of
    // itself only takes another code.
    const bool junta =
        std::any_of(lote.begin(), lote.end(), [](const Pendente* p) { return p->destinoExiste; });
    // One existing target is enough to put the whole round under the Conta operation.
    ConversaoTrocaPlano conversao(GetSessao(), empresa,
                                  junta ? OperacaoLctoCtb::Conta : OperacaoLctoCtb::TrocaPlano);
    // Loaded before the counts, the usage check and the delete, which all select the old accounts
    // through kContasVelhasTrocaPlano.
    conversao.CarregarPares(pares);
    // The rows to move, counted per account and column before they move.
    for (std::size_t i = kPrimeiroDescritorConversao; i < DescritoresTrocaPlano().size(); ++i) {
        const auto& d = DescritoresTrocaPlano()[i];
        if (!DescritorPresente(d)) continue;
        const auto f = FiltroDoDescritor(con, d, empresa);
        // This condition matches no row, so the count queries would be wasted.
        if (f.condicao == "0 = 1") continue;
        for (const auto& campo : d.Campos) {
            const auto rs = ConsultarTP(
                con,
                fmt::format("SELECT {0}, COUNT(*) FROM {1} WHERE {2} AND {0} IN ({3}) GROUP BY {0}",
                            fw::MaiusculaASCII(campo), TabelaDescritor(d), f.condicao,
                            kContasVelhasTrocaPlano),
                f.valores);
            // Counts add up per column: 3 rows naming the account in one column and 2 in another
            // give 5, and a row naming it in both counts twice.
            for (const auto& l : rs->Linhas())
                alteracoes[indice.at(l[0].AsInt64())] += l[1].AsInt64();
        }
    }
    conversao.SetExcluirSaldoZerado(true);
    conversao.Executar(pares);
    // Throwing here undoes the rows already moved. The general text for several accounts is
    // swallowed by Descarregar, whose individual runs then produce the text naming both codes.
    if (!conversao.Inconsistencias().empty()) {
        std::string linhas;
        for (const auto& [_, linha] : conversao.Inconsistencias())
            linhas += "\r\n" + linha;
        const auto& c = *lote.front()->mover;
        throw fw::ENError(lote.size() == 1
                              ? fmt::format("A conta {} não pode ser transferida para a conta {}:{}", c.conta,
                                            c.nova, linhas)
                              : "As contas não podem ser transferidas:" + linhas);
    }
    GarantirSaldosCtb(con, empresa);
    // No account is deleted while a row still names it.
    const auto usadas = TabelasQueUsamContasTP(con, empresa, kContasVelhasTrocaPlano);
    if (!usadas.empty())
        throw fw::ENError(fmt::format("A conta {} ainda é usada em: {}", usadas.begin()->first,
                                      fmt::join(usadas.begin()->second, ", ")));
    const auto excluidas = con.ExecuteDirect(
        fmt::format("delete from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB in ({})",
                    kContasVelhasTrocaPlano),
        {Variant(empresa)});
    // Every old account must go, or the round is undone: 2 deleted out of 3 raises the error.
    if (excluidas != static_cast<std::int64_t>(lote.size()))
        throw fw::ENError(fmt::format("Foram excluídas {} de {} contas.", excluidas, lote.size()));
    // The deleted row counts as a change as well. With a new description, a copy and 40 moved
    // rows, the account reports 1 + 1 + 40 + 1 = 43.
    for (auto& a : alteracoes)
        ++a;
    return alteracoes;
}

// Built when the program loads, which makes the class available by name before anyone asks for it.
static const fw::RegistrarClasse<TVornDPManutencaoContaCtb> regDPManutencaoContaCtb{
    kClasseDPManutencaoContaCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPManutencaoContaCtb, kClasseDPManutencaoContaCtb)};

} // namespace vorn
