#pragma once
#include <wx/panel.h>

#include "panels/plChecklists.h"

// The notebook pages of the five sample kinds: each lays out the kind's four
// checklist columns side by side, column 0 at the left, sharing the width
// equally. A page has no controls and no state of its own.
template <class D, class Column>
class plPage : public wxPanel
{
public:
    // Creates the page as a child of the notebook and shows it.
    static D* createInstance(wxWindow* parent)
    {
        m_pInstance = new D(parent);
        m_pInstance->Show(true);
        return m_pInstance;
    }
    static D* instance() { return m_pInstance; }

    explicit plPage(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
    {
        Column::createInstances(this);
        createMainSizer();
    }

    // The notebook hands the focus to a page it selects. A checklist taking
    // the focus selects its first row as if the user had clicked it, so the
    // focus stays with the notebook instead.
    void SetFocus() override { GetParent()->SetFocus(); }

    void createMainSizer()
    {
        wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (int column = 0; column < 4; ++column)
            sizer->Add(Column::instance(column), 1, wxEXPAND, 0);
        SetSizer(sizer);
    }

private:
    static inline D* m_pInstance = nullptr;
};

class plSurfaceM final : public plPage<plSurfaceM, plSurface> { public: using plPage::plPage; };
class plGownM final : public plPage<plGownM, plGown> { public: using plPage::plPage; };
class plAirM final : public plPage<plAirM, plAir> { public: using plPage::plPage; };
class plWFIM final : public plPage<plWFIM, plWFI> { public: using plPage::plPage; };
class plSampleM final : public plPage<plSampleM, plSample> { public: using plPage::plPage; };
