#include "framework/dm/Instancias.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <exception>

namespace fw {

void LiberarDM::operator()(TnDM* dm) const noexcept {
    std::unique_ptr<TnDM> dono(dm);
    try {
        dm->Finalizar();
    } catch (const std::exception& e) {
        Log::Erro("Erro ao destruir {}: {}", dm->NomeClasse(), e.what());
    } catch (...) {
        Log::Erro("Erro ao destruir {}", dm->NomeClasse());
    }
}

Instancias::Instancias(Sessao& sessao) : sessao_(sessao) {}

Instancias::~Instancias() {
    // One at a time: a module ending may free others by name.
    while (!mantidos_.empty()) {
        auto dm = std::move(mantidos_.back().dm);
        mantidos_.pop_back();
        dm.reset();
    }
    // Modules that callers still hold must not reach a map that is gone.
    for (TnDM* dm : doChamador_)
        dm->rastreador_ = nullptr;
}

PtrDM Instancias::Construir(std::string_view nome, bool configurarVisual) {
    auto descritor = CopiarClasse(nome);
    if (!descritor) throw EClasseNaoRegistrada(nome);
    // A module whose DataModuleCreate fails is freed without DataModuleDestroy: it was never created.
    auto dm = descritor->criar(sessao_);
    dm->nomeClasse_ = descritor->nome;
    if (!configurarVisual) dm->SetPodeConfigurarVisual(false);
    dm->DataModuleCreate();
    return PtrDM(dm.release());
}

std::vector<Instancias::Entrada>::iterator Instancias::AcharEntrada(std::string_view nome,
                                                                    std::string_view tag) {
    const auto descritor = CopiarClasse(nome);
    return std::find_if(mantidos_.begin(), mantidos_.end(), [&](const Entrada& e) {
        if (e.tag != tag) return false;
        // A class that is no longer registered is still found by the name it was created under.
        return descritor ? MesmoTexto(e.dm->NomeClasse(), descritor->nome)
                         : MesmoNomeClasse(e.dm->NomeClasse(), nome);
    });
}

TnDM& Instancias::ObterOuCriar(std::string_view nome, std::string_view tag, bool configurarVisual) {
    if (auto it = AcharEntrada(nome, tag); it != mantidos_.end()) return *it->dm;
    auto dm = Construir(nome, configurarVisual);
    TnDM& ref = *dm;
    mantidos_.push_back(Entrada{std::string(tag), std::move(dm)});
    return ref;
}

TnDM& Instancias::CriarDM(std::string_view nome, TnDM* /*contexto*/, std::string_view tag) {
    return ObterOuCriar(nome, tag, true);
}

TnDM& Instancias::PrepararDM(std::string_view nome, std::string_view tag) {
    return ObterOuCriar(nome, tag, false);
}

PtrDM Instancias::CriarDMNovo(std::string_view nome, TnDM* /*contexto*/) {
    auto dm = Construir(nome, true);
    dm->rastreador_ = this;
    doChamador_.push_back(dm.get());
    return dm;
}

void Instancias::DestruirDM(std::string_view nome, std::string_view tag) {
    auto it = AcharEntrada(nome, tag);
    if (it == mantidos_.end()) return;
    // Out of the map before it ends, so that what its DataModuleDestroy does cannot reach it.
    auto dm = std::move(it->dm);
    mantidos_.erase(it);
    dm->Finalizar();
}

void Instancias::DestruirDMDefinitivo(PtrDM& dm) {
    if (!dm) return;
    auto liberar = std::move(dm);
    liberar->Finalizar();
}

std::vector<TnDM*> Instancias::Abertos(std::string_view nome) const {
    const auto descritor = CopiarClasse(nome);
    const auto mesmaClasse = [&](const TnDM& dm) {
        return descritor ? MesmoTexto(dm.NomeClasse(), descritor->nome)
                         : MesmoNomeClasse(dm.NomeClasse(), nome);
    };
    std::vector<TnDM*> abertos;
    for (const auto& e : mantidos_)
        if (mesmaClasse(*e.dm)) abertos.push_back(e.dm.get());
    for (TnDM* dm : doChamador_)
        if (mesmaClasse(*dm)) abertos.push_back(dm);
    return abertos;
}

bool Instancias::AindaAberto(const TnDM* dm) const {
    const auto mantido =
        std::any_of(mantidos_.begin(), mantidos_.end(), [&](const Entrada& e) { return e.dm.get() == dm; });
    return mantido || std::find(doChamador_.begin(), doChamador_.end(), dm) != doChamador_.end();
}

void Instancias::AtualizarDM(std::string_view nome, std::string_view /*filtroEmpresa*/) {
    // A refresh may open or free modules; a module freed meanwhile is skipped.
    for (TnDM* dm : Abertos(nome))
        if (AindaAberto(dm)) dm->Refresh();
}

void Instancias::ReconfigurarDM(std::string_view parametros) {
    const auto nomes = StrToStrArray(parametros, ";");
    const auto leAlgum = [&](const TnDM& dm) {
        for (const auto& usado : StrToStrArray(dm.PegarVerificaSelecao(), ";"))
            for (const auto& nome : nomes)
                if (!Trim(nome).empty() && MesmoTexto(Trim(usado), Trim(nome))) return true;
        return false;
    };
    std::vector<TnDM*> afetados;
    for (const auto& e : mantidos_)
        if (leAlgum(*e.dm)) afetados.push_back(e.dm.get());
    for (TnDM* dm : doChamador_)
        if (leAlgum(*dm)) afetados.push_back(dm);
    // One screen that cannot reload (unsaved changes) must not keep the others on the old values.
    std::exception_ptr primeiroErro;
    for (TnDM* dm : afetados) {
        if (!AindaAberto(dm)) continue;
        try {
            dm->Refresh();
        } catch (...) {
            if (!primeiroErro) primeiroErro = std::current_exception();
        }
    }
    if (primeiroErro) std::rethrow_exception(primeiroErro);
}

TnDM* Instancias::FindGlobalDataModule(std::string_view nome) const {
    const auto abertos = Abertos(nome);
    return abertos.empty() ? nullptr : abertos.front();
}

void Instancias::Esquecer(TnDM& dm) {
    std::erase(doChamador_, &dm);
}

Instancias& InstanciasAtuais() {
    return SessaoAtual().Servico<Instancias>();
}

TnDM& CriarDM(std::string_view nome, TnDM* contexto, std::string_view tag) {
    return InstanciasAtuais().CriarDM(nome, contexto, tag);
}

TnDM& PrepararDM(std::string_view nome, std::string_view tag) {
    return InstanciasAtuais().PrepararDM(nome, tag);
}

PtrDM CriarDMNovo(std::string_view nome, TnDM* contexto) {
    return InstanciasAtuais().CriarDMNovo(nome, contexto);
}

void DestruirDM(std::string_view nome, std::string_view tag) {
    InstanciasAtuais().DestruirDM(nome, tag);
}

void DestruirDMDefinitivo(PtrDM& dm) {
    Instancias::DestruirDMDefinitivo(dm);
}

void AtualizarDM(std::string_view nome, std::string_view filtroEmpresa) {
    InstanciasAtuais().AtualizarDM(nome, filtroEmpresa);
}

void ReconfigurarDM(std::string_view parametros) {
    InstanciasAtuais().ReconfigurarDM(parametros);
}

TnDM* FindGlobalDataModule(std::string_view nome) {
    return InstanciasAtuais().FindGlobalDataModule(nome);
}

namespace {

// Whether the selected company is one of those the installation lets type in the older module, the
// setting [Vorn] EmpresasLctoCtbAntigo ("2;5").
bool EmpresaUsaLctoCtbAntigo(Sessao& sessao) {
    const auto lista = sessao.Config().LerString("Vorn", "EmpresasLctoCtbAntigo");
    if (lista.empty() || !sessao.Selecao().TemParam("CodigoEmpresa")) return false;
    const auto empresa = sessao.Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull()) return false;
    const auto codigo = Trim(empresa.AsString());
    for (const auto& item : StrToStrArray(lista, ";"))
        if (!codigo.empty() && Trim(item) == codigo) return true;
    return false;
}

} // namespace

std::string PegarNomeClasseLctoCtb(bool comT) {
    auto& sessao = SessaoAtual();
    const bool antigo = sessao.Config().UsarLctoCtbAntigo() || EmpresaUsaLctoCtbAntigo(sessao);
    std::string nome = antigo ? "TVornDMLctoCtbAntigo" : "TVornDMLctoCtb";
    return comT ? nome : nome.substr(1);
}

} // namespace fw
