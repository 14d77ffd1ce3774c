#include "core/sped_ecd/GravadorECD.h"

#include "core/sped_ecd/ImportadorECD.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace vorn::ecd {

namespace {

using fw::Variant;

void TextoOuNulo(fw::TnField& campo, const std::string& texto) {
    if (texto.empty())
        campo.Clear();
    else
        campo.SetValue(Variant(texto));
}

// A period of the establishment goes in once: the establishment's row is held until the run ends, so that
// a second run started meanwhile waits, then finds the first one's entries and is refused.
void RecusarPeriodoJaImportado(fw::Conexao& con, const TnConfigImpECD& config) {
    const fw::Valores estab{Variant(config.CodigoEmpresa), Variant(config.CodigoEstab)};
    fw::TravarLinhas(con, "ESTAB", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab", estab);
    const auto importados = fw::ExecutarSQL(
        con,
        "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CHAVEORIGEM = "
        ":pOrigem AND DATALCTOCTB BETWEEN :pInicio AND :pFim",
        {Variant(config.CodigoEmpresa), Variant(config.CodigoEstab), Variant(kChaveOrigemECD),
         Variant(config.DataInicial), Variant(config.DataFinal)});
    if (importados->RecordCount() == 0) return;
    throw fw::ENError(fmt::format("O período de {} a {} do estabelecimento {} da empresa {} já foi importado "
                                  "de um arquivo da ECD: o arquivo não foi importado de novo.",
                                  config.DataInicial.ToString(), config.DataFinal.ToString(),
                                  config.CodigoEstab, config.CodigoEmpresa));
}

} // namespace

std::string TextoErroGravacao(const std::exception& e) {
    const auto* banco = dynamic_cast<const fw::EBancoDados*>(&e);
    return banco ? fw::TextoErroBDParaUsuario(*banco) : std::string(e.what());
}

SelecaoEmpresaECD::SelecaoEmpresaECD(fw::Sessao& sessao, int empresa) : sessao_(sessao) {
    auto& selecao = sessao_.Selecao();
    if (selecao.TemParam("CodigoEmpresa")) anterior_ = selecao.GetParam("CodigoEmpresa");
    selecao.SetParam("CodigoEmpresa", Variant(empresa));
}

SelecaoEmpresaECD::~SelecaoEmpresaECD() {
    auto& selecao = sessao_.Selecao();
    if (anterior_)
        selecao.SetParam("CodigoEmpresa", *anterior_);
    else
        selecao.DeletarParam("CodigoEmpresa");
}

TGravadorECD::TGravadorECD(fw::Sessao& sessao, fw::TnControleMensagem* mensagens,
                           std::size_t lancamentosPorContabilizacao)
    : sessao_(sessao), mensagens_(mensagens),
      lancamentosPorContabilizacao_(std::max<std::size_t>(1, lancamentosPorContabilizacao)),
      motor_(std::make_unique<TnDMContabilizaContabil>(sessao)) {
    // The engine's own list: its per-run success line would read as the file's, its refusals are copied.
    motor_->SetMsgExibir(true);
    motor_->SetMsgLista(&mensagensMotor_);
    // One transaction of the file is one transaction of the company; an opening or a month's total is none.
    motor_->SetTransacaoInformada(true);
}

TGravadorECD::~TGravadorECD() = default;

namespace {

// A transaction of the file whose debits and credits differ would be refused later by its day alone: the
// batch's transactions (a batch never splits one) are checked first, to name the file's lines.
void ConferirTransacoesGravadorECD(const ListaImportacaoECD& lista) {
    struct Partidas {
        const LctoCtbImportado* primeiro = nullptr;
        std::int64_t ultimaLinha = 0;
        fw::Decimal debitos, creditos;
    };
    std::map<std::int64_t, Partidas> transacoes;
    for (const auto& objeto : lista) {
        const auto* l = std::get_if<LctoCtbImportado>(&objeto);
        if (!l || l->TransCtb == 0) continue;
        auto& t = transacoes[l->TransCtb];
        if (!t.primeiro) t.primeiro = l;
        t.ultimaLinha = std::max(t.ultimaLinha, l->UltimaLinha);
        if (l->ContaCtbDeb != 0) t.debitos += l->ValorLctoCtb;
        if (l->ContaCtbCred != 0) t.creditos += l->ValorLctoCtb;
    }
    for (const auto& [numero, t] : transacoes) {
        const auto& l = *t.primeiro;
        const auto onde =
            fmt::format("Lançamento {} de {} (registro I200 da linha {}, linhas {} a {})", l.NumeroLcto,
                        l.DataLctoCtb.ToString(), l.LinhaI200, l.LinhaI200, t.ultimaLinha);
        if (!fw::RoundValor(t.debitos - t.creditos).IsZero())
            throw fw::ENError(fmt::format("{} não fecha: débitos {}, créditos {}.", onde,
                                          fw::FormatFloat("#,##0.00", t.debitos),
                                          fw::FormatFloat("#,##0.00", t.creditos)));
        // Lines that belong to another I200 (a line out of place) would be imported on this one's day.
        if (!fw::RoundValor(t.debitos - l.ValorI200).IsZero())
            throw fw::ENError(fmt::format("{}: o valor do lançamento é {}, e as suas partidas somam {} a "
                                          "débito e a crédito.",
                                          onde, fw::FormatFloat("#,##0.00", l.ValorI200),
                                          fw::FormatFloat("#,##0.00", t.debitos)));
    }
}

} // namespace

void TGravadorECD::Gravar(ListaImportacaoECD& lista) {
    ConferirTransacoesGravadorECD(lista);
    // The list's histories, cost centres and relations are written at once, so that they precede the entries
    // that use them.
    for (const auto& objeto : lista)
        std::visit([this](const auto& o) { Escrever(o); }, objeto);
    lista.clear();
    // The entry module refuses a write whose days do not balance: the engine runs when what it holds does.
    if (pendentes_ >= lancamentosPorContabilizacao_ && diferencas_.empty()) Contabilizar();
}

void TGravadorECD::Concluir() {
    Contabilizar();
}

struct TGravadorECD::CamposMotor {
    fw::TnField &empresa, &chave, &estab, &lote, &data, &origem, &debito, &credito, &historico, &complemento,
        &valor, &chaveOrigem, &abertura, &transacao;
    fw::TnField &gerEmpresa, &gerChave, &gerCentro, &gerNatureza, &gerConta, &gerData, &gerValor;
};

const TGravadorECD::CamposMotor& TGravadorECD::Campos() {
    if (!campos_) {
        auto& ds = motor_->cdsLctoCtb();
        auto& ger = motor_->cdsLctoGer();
        campos_ = std::make_unique<CamposMotor>(
            CamposMotor{ds.FieldByName("CodigoEmpresa"),      ds.FieldByName("ChaveLctoCtb"),
                        ds.FieldByName("CodigoEstab"),        ds.FieldByName("CodigoLoteCtb"),
                        ds.FieldByName("DataLctoCtb"),        ds.FieldByName("CodigoOrigLctoCtb"),
                        ds.FieldByName("ContaCtbDeb"),        ds.FieldByName("ContaCtbCred"),
                        ds.FieldByName("CodigoHistCtb"),      ds.FieldByName("ComplHist"),
                        ds.FieldByName("ValorLctoCtb"),       ds.FieldByName("ChaveOrigem"),
                        ds.FieldByName("AberturaExercicio"),  ds.FieldByName("TransCTB"),
                        ger.FieldByName("CodigoEmpresa"),     ger.FieldByName("ChaveLctoCtb"),
                        ger.FieldByName("CodigoCentroCusto"), ger.FieldByName("NaturLctoCtb"),
                        ger.FieldByName("ContaCtb"),          ger.FieldByName("DataLctoCtb"),
                        ger.FieldByName("ValorLctoGer")});
    }
    return *campos_;
}

void TGravadorECD::Escrever(const LctoCtbImportado& l) {
    const auto chave = ++chaveProvisoria_;
    const auto& c = Campos();
    auto& ds = motor_->cdsLctoCtb();
    ds.Append();
    c.empresa.SetValue(Variant(l.CodigoEmpresa));
    c.chave.SetValue(Variant(chave));
    c.estab.SetValue(Variant(l.CodigoEstab));
    c.lote.SetValue(Variant(0));
    c.data.SetValue(Variant(l.DataLctoCtb));
    c.origem.SetValue(Variant(l.CodigoOrigLctoCtb));
    c.debito.SetValue(Variant(l.ContaCtbDeb));
    c.credito.SetValue(Variant(l.ContaCtbCred));
    if (l.CodigoHistCtb != 0) c.historico.SetValue(Variant(l.CodigoHistCtb));
    TextoOuNulo(c.complemento, l.ComplHist);
    c.valor.SetValue(Variant(l.ValorLctoCtb));
    c.chaveOrigem.SetValue(Variant(l.ChaveOrigem));
    c.abertura.SetValue(Variant(l.AberturaExercicio ? 1 : 0));
    if (l.TransCtb != 0) c.transacao.SetValue(Variant(l.TransCtb));
    ds.Post();
    auto& ger = motor_->cdsLctoGer();
    for (const auto& g : l.Gerenciais) {
        ger.Append();
        c.gerEmpresa.SetValue(Variant(l.CodigoEmpresa));
        c.gerChave.SetValue(Variant(chave));
        c.gerCentro.SetValue(Variant(g.CodigoCentroCusto));
        c.gerNatureza.SetValue(Variant(g.NaturLctoCtb));
        c.gerConta.SetValue(Variant(g.ContaCtb));
        c.gerData.SetValue(Variant(l.DataLctoCtb));
        c.gerValor.SetValue(Variant(g.ValorLctoGer));
        ger.Post();
    }
    ++pendentes_;
    // A one-sided entry leaves its day unbalanced until the other sides come.
    if ((l.ContaCtbDeb == 0) != (l.ContaCtbCred == 0)) {
        const std::pair dia{l.CodigoEstab, l.DataLctoCtb};
        auto& diferenca = diferencas_[dia];
        diferenca = l.ContaCtbDeb != 0 ? diferenca + l.ValorLctoCtb : diferenca - l.ValorLctoCtb;
        if (diferenca.IsZero()) diferencas_.erase(dia);
    }
}

void TGravadorECD::Contabilizar() {
    if (pendentes_ == 0) return;
    mensagensMotor_.Limpar();
    try {
        motor_->Contabilizar();
    } catch (const std::exception& e) {
        if (mensagens_)
            for (const int no : mensagensMotor_.Filhos())
                if (const auto& m = mensagensMotor_.GetNo(no); m.tipo == fw::TipoMensagem::Erro)
                    mensagens_->AddErro(m.texto);
        throw fw::ENError(fmt::format("Lançamentos recusados na gravação: {}", e.what()));
    }
    contagem_.lancamentos += pendentes_;
    pendentes_ = 0;
    diferencas_.clear();
    motor_->LimparCDS();
}

fw::TnDMClientDataSet& TGravadorECD::Modulo(fw::PtrDM& modulo, const char* classe) {
    if (!modulo) {
        modulo = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
        dm.SetPodeConfigurarVisual(false);
        dm.SetImportacao(true);
        dm.SetVerificaSelecaoManual("");
        dm.FetchRegistros("1 = 0");
    }
    return dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
}

// Saves the module's rows and drops them, so that it holds one row at a time.
void TGravadorECD::SalvarModulo(fw::TnDMClientDataSet& modulo) {
    modulo.Salvar();
    modulo.EsvaziarSalvos();
}

void TGravadorECD::Escrever(const HistoricoImportado& h) {
    auto& dm = Modulo(historicos_, "TVornDMHistoricoCtb");
    auto& ds = dm.CDS();
    try {
        ds.Append();
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(h.CodigoHistCtb));
        ds.FieldByName("DESCRHISTCTB").SetValue(Variant(h.DescrHistCtb));
        if (h.CodigoGrupoHistCtb != 0)
            ds.FieldByName("CODIGOGRUPOHISTCTB").SetValue(Variant(h.CodigoGrupoHistCtb));
        ds.Post();
        SalvarModulo(dm);
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(fmt::format("Histórico {} não gravado: {}", h.CodigoHistCtb, e.what()));
    }
    ++contagem_.historicos;
}

void TGravadorECD::Escrever(const AtualizacaoHistorico& a) {
    auto& dm = Modulo(historicos_, "TVornDMHistoricoCtb");
    auto& ds = dm.CDS();
    try {
        dm.FetchRegistros("CODIGOHISTCTB = :pHistorico", {}, {Variant(a.CodigoHistCtb)});
        if (ds.IsEmpty()) throw fw::ENError("histórico não encontrado");
        ds.Edit();
        ds.FieldByName("DESCRHISTCTB").SetValue(Variant(a.DescrHistCtb));
        ds.Post();
        SalvarModulo(dm);
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(fmt::format("Histórico {} não atualizado: {}", a.CodigoHistCtb, e.what()));
    }
    ++contagem_.historicosAtualizados;
}

void TGravadorECD::Escrever(const CentroCustoImportado& c) {
    auto& dm = Modulo(centros_, "TVornDMCentroCusto");
    auto& ds = dm.CDS();
    try {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(c.CodigoEmpresa));
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(c.CodigoCentroCusto));
        ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(c.TipoCentroCusto));
        ds.FieldByName("CLASSIFCENTROCUSTO").SetValue(Variant(c.ClassifCentroCusto));
        ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant(c.DescrCentroCusto));
        TextoOuNulo(ds.FieldByName("APELIDOCENTROCUSTO"), c.ApelidoCentroCusto);
        ds.Post();
        SalvarModulo(dm);
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(fmt::format("Centro de custo {} ({}) não gravado: {}", c.ClassifCentroCusto,
                                      c.ApelidoCentroCusto, e.what()));
    }
    ++contagem_.centrosCusto;
}

void TGravadorECD::Escrever(const RelacaoPlanoReferImportada& r) {
    auto& dm = Modulo(relacoes_, "TVornDMPlanoEspecPlanoRefer");
    auto& ds = dm.CDS();
    try {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(r.CodigoEmpresa));
        ds.FieldByName("CONTACTB").SetValue(Variant(r.ContaCtb));
        ds.FieldByName("CODIGOPLANOREFER").SetValue(Variant(r.CodigoPlanoRefer));
        ds.FieldByName("CODIGOCONTA").SetValue(Variant(r.CodigoConta));
        ds.Post();
        SalvarModulo(dm);
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(
            fmt::format("Relação da conta {} com o plano referencial não gravada: {}", r.ContaCtb, e.what()));
    }
    ++contagem_.relacoesReferenciais;
}

void TGravadorECD::Escrever(const PlanoAnteriorImportado& l) {
    if (!insercaoPlanoAnterior_)
        insercaoPlanoAnterior_ = sessao_.GetConexao().Preparar(
            "INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
            "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, DATASALDO, NATURSALDO, VALORSALDO) "
            "VALUES (:pEmpresa, :pEstab, :pConta, :pSequencia, :pClassif, :pContaAnterior, :pDescr, :pData, "
            ":pNatureza, :pValor)");
    insercaoPlanoAnterior_->BindTodos(
        {Variant(l.CodigoEmpresa), Variant(l.CodigoEstab), Variant(l.ContaCtb), Variant(l.Sequencia),
         Variant(l.ClassifContaAnterior), l.ContaCtbAnterior ? Variant(*l.ContaCtbAnterior) : Variant(),
         Variant(l.DescrContaAnterior), Variant(l.DataSaldo), Variant(l.NaturSaldo), Variant(l.ValorSaldo)});
    try {
        insercaoPlanoAnterior_->Executar();
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("Plano de contas anterior da conta {} não gravado: {}", l.ContaCtb,
                                      TextoErroGravacao(e)));
    }
    ++contagem_.planoAnterior;
}

TGravadorECD::Contagem TGravadorECD::ImportarArquivo(fw::Sessao& sessao, TnConfigImpECD& config,
                                                     std::size_t lancamentosPorContabilizacao) {
    fw::EscopoSessao escopo(sessao);
    SelecaoEmpresaECD selecao(sessao, config.CodigoEmpresa);
    auto& con = sessao.GetConexao();
    config.conexao = &con;
    // Every imported entry carries history zero, its texts in the complement: without it none could be
    // posted, so the run says so once instead of refusing every entry.
    if (fw::ExecutarSQLRO(con, "SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0")->RecordCount() == 0)
        throw fw::ENError("O Histórico Zero não existe, inclua-o em Cadastros\\Históricos Contábeis!");
    fw::Transacao transacao(con);
    if (!config.NaoGravarObjetos) RecusarPeriodoJaImportado(con, config);
    TGravadorECD gravador(sessao, config.mensagens, lancamentosPorContabilizacao);
    TImportadorECD leitor(config, [&gravador](ListaImportacaoECD& lista) { gravador.Gravar(lista); });
    leitor.SetAoConcluir([&gravador] { gravador.Concluir(); });
    leitor.Importar();
    transacao.Confirmar();
    return gravador.Gravados();
}

} // namespace vorn::ecd
