/*
 * Fills a grid with the accounts of a chart, lets the user set a statement line on each, and
 * writes the relations back in one transaction. ExecutarProcesso loads through Carregar, which
 * takes the plan code from LerConfiguracao and keeps it for TiposLinhas and the rows.
 * ValidarTipoPlano has to run before the chart is queried, at the latest inside LerConfiguracao,
 * because the suffix it stores names the columns read and written. The flag carregando_ tells the
 * loading's own changes from the user's, and the grid's event handlers depend on it.
 */
#include "core/statements/plans/VornDPConfigurarDREBase_U.h"

#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// A row as read from the chart, before it enters the grid.
struct ContaConfigurarDRE {
    std::int64_t conta = 0;
    std::string tipoConta;
    std::string descricao;
    Variant linha;
};

// A line 0 is no line.
Variant LinhaDaGradeConfigurarDRE(const fw::TnField& campo) {
    auto valor = campo.Value();
    // Null and 0 both come back as null, so saving sends either one to the clearing statement.
    if (valor.IsNull() || valor.AsInt64() == 0) return {};
    return valor;
}

// The position of a field among the grid's fields; -1 when it has none of that name.
int PosicaoCampoConfigurarDRE(fw::TnClientDataSet& ds, std::string_view nome) {
    // The index found is also the field's place in the row vector that Carregar fills.
    int i = 0;
    for (const auto& campo : ds.Fields()) {
        if (fw::MesmoTexto(campo.Nome(), nome)) return i;
        ++i;
    }
    return -1;
}

} // namespace

TVornDPConfigurarDREBase::TVornDPConfigurarDREBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                                   std::string tab)
    : TnDMPowerParamTab(s, declaracao) {
    CriarTab("tabConfigurarDRE", std::move(tab));
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& grade = Grade();
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet&) {
        if (!carregando_) SetTemAlteracao(true);
    });
    // Rows are the chart's accounts: none is added or removed here.
    grade.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
    // Inserts pass only while carregando_ is set; at other times they are aborted.
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!carregando_) fw::Abort();
    });
    // Only the line is the user's: in the browser's grid too.
    for (auto& campo : grade.Fields())
        if (!fw::MesmoTexto(campo.Nome(), "CONTADRE")) campo.SetReadOnly(true);
    // LinhaDigitada runs first: when it refuses the line with an exception, the pending-change
    // mark is not set by this handler.
    grade.FieldByName("CONTADRE").SetOnChange([this](fw::TnField& campo) {
        if (carregando_) return;
        LinhaDigitada(campo);
        SetTemAlteracao(true);
    });
}

void TVornDPConfigurarDREBase::ValidarTipoPlano(int tipo, const std::string& mensagem) {
    // Kinds count from 1 to DemonstCount(), so the initial 0 is refused. The check comes before
    // both assignments, so a refused kind leaves the previous kind and suffix in place. The suffix
    // becomes part of column names: "DOAR" gives CODIGODOAR and CONTADOAR.
    if (tipo < 1 || tipo > fw::TnUtilDemonstContabil::DemonstCount())
        throw fw::EnParam("pTipoPlano", mensagem);
    tipo_ = tipo;
    sufixo_ = fw::TnUtilDemonstContabil::Demonstrativo(tipo);
}

std::map<std::int64_t, int> TVornDPConfigurarDREBase::TiposLinhas() const {
    std::map<std::int64_t, int> tipos;
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                                    "SELECT CONTADRE, TIPOCONTADRE FROM DRE WHERE CODIGODRE = :pPlano",
                                    {Variant(static_cast<long long>(codigoDemonst_))});
    // A null type is stored as 0, which keeps a line without a type distinct from a line missing
    // from the map.
    for (const auto& l : rs->Linhas())
        tipos[l[0].AsInt64()] = l[1].IsNull() ? 0 : l[1].AsInt();
    return tipos;
}

void TVornDPConfigurarDREBase::LinhaDigitada(fw::TnField& campo) {
    auto& ds = campo.DataSet();
    // Type 0 stands for a cleared line, a typed 0 and a null lookup result alike. The lookup uses
    // the plan code held in the row itself.
    int tipo = 0;
    if (!campo.IsNull() && campo.AsInt64() != 0) {
        const auto v = GetSessao().SQL().PegarValorCampo(
            "DRE", "TIPOCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
            {ds.FieldByName("CODIGODRE").Value(), campo.Value()});
        tipo = v.IsNull() ? 0 : v.AsInt();
    }
    DefinirTipoLinha(ds.FieldByName("TIPOCONTADRE"), Variant(tipo));
}

void TVornDPConfigurarDREBase::DefinirTipoLinha(fw::TnField& tipoLinha, const fw::Variant& valor) {
    // The field is read-only to the user, so the lock is lifted for this one assignment and put
    // back on both the normal and the failing path.
    tipoLinha.SetReadOnly(false);
    try {
        tipoLinha.SetValue(valor);
    } catch (...) {
        tipoLinha.SetReadOnly(true);
        throw;
    }
    tipoLinha.SetReadOnly(true);
}

void TVornDPConfigurarDREBase::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

// The accounts of the groups the kind takes, ordered by classification and description.
void TVornDPConfigurarDREBase::Carregar() {
    auto& ds = Grade();
    // Set before the grid is emptied, so that no handler takes the reload for the user's work.
    carregando_ = true;
    // Runs after success and after failure alike. Merging the change log makes the loaded rows the
    // unchanged starting state, and the pending mark is cleared last.
    const auto terminar = [&] {
        carregando_ = false;
        ds.MergeChangeLog();
        if (ds.Active()) ds.First();
        SetTemAlteracao(false);
    };
    try {
        ds.EmptyDataSet();
        const auto config = LerConfiguracao();
        // TiposLinhas filters by this code, so it must be stored before that call.
        codigoDemonst_ = config.codigoDemonst;
        const auto comparador = fw::TnUtilDemonstContabil::PegarComparador(tipo_);
        const auto rs = fw::ExecutarSQL(
            GetSessao().GetConexao(),
            fmt::format(
                "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, CONTA{} FROM {} WHERE {} = :pChave",
                sufixo_, TabelaPlano(), CampoChavePlano()),
            {Variant(static_cast<long long>(ValorChavePlano()))});
        std::vector<ContaConfigurarDRE> contas;
        contas.reserve(rs->RecordCount());
        for (const auto& l : rs->Linhas()) {
            const auto classif = l[2].IsNull() ? std::string() : l[2].AsString();
            // The first character of the classification is the chart group: "3.1.02" gives 3 and
            // tests tiposGrupo[2]. An empty classification gives 0 and is skipped, as is one that
            // starts with a letter.
            const int grupo = classif.empty() ? 0 : classif[0] - '0';
            if (grupo < 1 || grupo > 9 || !comparador(config.tiposGrupo[static_cast<std::size_t>(grupo - 1)]))
                continue;
            contas.push_back(
                {.conta = l[0].AsInt64(),
                 .tipoConta = l[1].IsNull() ? std::string() : l[1].AsString(),
                 .descricao = classif + "   " + (l[3].IsNull() ? std::string() : l[3].AsString()),
                 .linha = l[4]});
        }
        // The description begins with the classification and is compared as text, so "1.10" comes
        // before "1.2". Type and account break ties.
        std::sort(contas.begin(), contas.end(), [](const auto& a, const auto& b) {
            return std::tie(a.descricao, a.tipoConta, a.conta) < std::tie(b.descricao, b.tipoConta, b.conta);
        });
        const auto tipos = TiposLinhas();
        const auto indice = [&](const char* nome) {
            return static_cast<std::size_t>(PosicaoCampoConfigurarDRE(ds, nome));
        };
        // These six fields must exist in the grid, as their positions are used unchecked; the two
        // looked up below are optional.
        const auto iConta = indice("CONTACTB"), iTipoConta = indice("TIPOCONTA"),
                   iDescr = indice("DESCRCONTA"), iPlano = indice("CODIGODRE"), iLinha = indice("CONTADRE"),
                   iTipo = indice("TIPOCONTADRE");
        const auto iPadrao = PosicaoCampoConfigurarDRE(ds, "CONTAPLANOPADRAO");
        const auto iOriginal = PosicaoCampoConfigurarDRE(ds, "CONTADREORIGINAL");
        ds.AcrescentarLinhas(contas.size(), [&](std::size_t i, std::vector<Variant>& v) {
            const auto& c = contas[i];
            v[iConta] = Variant(static_cast<long long>(c.conta));
            v[iTipoConta] = Variant(c.tipoConta);
            v[iDescr] = Variant(c.descricao);
            v[iPlano] = Variant(static_cast<long long>(codigoDemonst_));
            v[iLinha] = c.linha;
            // The type is filled in only when the account's line belongs to the current plan.
            if (!c.linha.IsNull()) {
                const auto it = tipos.find(c.linha.AsInt64());
                if (it != tipos.end()) v[iTipo] = Variant(it->second);
            }
            if (iPadrao >= 0) v[static_cast<std::size_t>(iPadrao)] = Variant(ContaDoPadrao(c.conta) ? 1 : 0);
            if (iOriginal >= 0) v[static_cast<std::size_t>(iOriginal)] = c.linha;
        });
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
}

void TVornDPConfigurarDREBase::IrParaConta(std::int64_t conta) {
    Grade().Locate("CONTACTB", {Variant(static_cast<long long>(conta))});
}

// Every listed account is written, changed or not, so each ends with the chart's plan of the kind.
void TVornDPConfigurarDREBase::actGravarExecute() {
    auto& ds = Grade();
    // Posting first brings the row still being edited into both the validation and the clone.
    if (ds.EmEdicao()) ds.Post();
    ValidarAntesDeGravar();
    if (!ds.Active() || ds.IsEmpty()) {
        TnDMPowerParamTab::actGravarExecute();
        return;
    }
    auto& con = GetSessao().GetConexao();
    const Variant chave(static_cast<long long>(ValorChavePlano()));
    try {
        fw::Transacao transacao(con);
        // Accounts without a line get their own statement with a literal NULL, yet still receive
        // the plan code.
        auto limpar =
            con.Preparar(fmt::format("UPDATE {0} SET CODIGO{1} = :pCodigoDem, CONTA{1} = NULL WHERE "
                                     "CONTACTB = :pContaCtb AND {2} = :pChave",
                                     TabelaPlano(), sufixo_, CampoChavePlano()));
        auto gravar =
            con.Preparar(fmt::format("UPDATE {0} SET CODIGO{1} = :pCodigoDem, CONTA{1} = :pContaDem "
                                     "WHERE CONTACTB = :pContaCtb AND {2} = :pChave",
                                     TabelaPlano(), sufixo_, CampoChavePlano()));
        // The loop moves the clone's cursor, not the grid's.
        auto clone = fw::TnClientDataSet::CloneCDS(ds);
        const auto& fPlano = clone->FieldByName("CODIGODRE");
        const auto& fConta = clone->FieldByName("CONTACTB");
        const auto& fLinha = clone->FieldByName("CONTADRE");
        for (clone->First(); !clone->Eof(); clone->Next()) {
            const auto linha = LinhaDaGradeConfigurarDRE(fLinha);
            if (linha.IsNull()) {
                limpar->BindTodos({fPlano.Value(), fConta.Value(), chave});
                limpar->Executar();
            } else {
                // The values follow the order of the parameters in the statement text: plan, line,
                // account, chart key.
                gravar->BindTodos({fPlano.Value(), linha, fConta.Value(), chave});
                gravar->Executar();
            }
        }
        // Reached only when every row was written; an exception on any row skips the confirmation
        // and the steps after the block.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError(MensagemFalhaGravar() + "\n" + e.what());
    }
    TnDMPowerParamTab::actGravarExecute();
    AtualizarTelas();
    ds.First();
}

void TVornDPConfigurarDREBase::actCancelarExecute() {
    auto& ds = Grade();
    // Drops the open edit first; the reload below then replaces posted but unsaved lines with the
    // stored ones.
    if (ds.EmEdicao()) ds.Cancel();
    TnDMPowerParamTab::actCancelarExecute();
    if (ds.Active() && !ds.IsEmpty()) Carregar();
}

} // namespace vorn
